// The statements of the Universal Database driver that differ between the client's server and the
// PostgreSQL server that stands in for it, chosen by the DBMS name a connection reports.
#pragma once

#include <string>

// The index of a series table's date column: the client clusters the table on it; PostgreSQL keeps
// the dates unique instead (it has no clustering clause).
std::string DateIndexStatement(const std::string& dbmsName, const std::string& index, const std::string& table,
                               const std::string& dateColumn);

// An empty series table: CREATE TABLE "name" ("Date" TIMESTAMP NOT NULL), alike on both servers.
std::string CreateSeriesTableStatement(const std::string& table);
