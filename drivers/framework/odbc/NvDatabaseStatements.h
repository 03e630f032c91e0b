// The statements that list, create and drop whole databases on a server, as PostgreSQL speaks them,
// and the formatter that fills their names in. In the texts {name} stands for a quoted identifier and
// {file} for a quoted string literal (quotes doubled in both).
#pragma once

#include <string>
#include <vector>

struct NvDatabaseStatements {
  const char* listDatabases;                 // one row per database; the column "name" holds its name
  std::vector<std::string> systemDatabases;  // never listed (compared without regard to case)
  const char* createDatabase;
  const char* dropDatabase;
};

const NvDatabaseStatements& PostgresDatabaseStatements();

// text with {name} and {file} filled in; a null text gives an empty statement.
std::string FormatStatement(const char* text, const std::string& name, const std::string& file = "");

// True when the name is one of the server's own databases.
bool IsSystemDatabase(const std::vector<std::string>& systemDatabases, const std::string& name);
