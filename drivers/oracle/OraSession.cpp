/*
 * Wraps the ODBC layer so that every database failure leaves through OraGuard as OraError. A
 * result set is read either row by row, through a first row taken on demand, or in column blocks
 * through FetchRemaining, never both; the shared started_ flag enforces this. Until Connect
 * succeeds the session keeps its default Oracle dialect.
 */
#include "drivers/oracle/OraSession.h"

#include "platform/odbc/OdbcCatalog.h"

namespace {

// Any SQL type not listed here reads as Text.
OraKind KindOf(int sqlType) {
  switch (sqlType) {
    case SQL_TYPE_DATE:
    case SQL_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      return OraKind::Date;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_BIGINT:
    case SQL_TINYINT:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
      return OraKind::Number;
    default:
      return OraKind::Text;
  }
}

std::vector<odbc::Kind> OdbcKinds(const std::vector<OraKind>& kinds) {
  std::vector<odbc::Kind> result;
  for (OraKind kind : kinds) {
    // Block reads and batches carry only doubles, so a text column is refused before anything
    // runs.
    if (kind == OraKind::Text) throw OraError("text columns are read row by row");
    result.push_back(kind == OraKind::Date ? odbc::Kind::Date : odbc::Kind::Double);
  }
  return result;
}

}  // namespace

OraResultSet::OraResultSet(odbc::Connection& connection, const std::string& sql, const std::vector<OraValue>& params)
    : statement_(connection) {
  // The statement runs in the constructor, and the column names and kinds are taken once from its
  // result.
  statement_.Execute(sql, params);
  for (int i = 0, n = statement_.NumFields(); i < n; ++i) {
    names_.push_back(statement_.FieldName(i));
    kinds_.push_back(KindOf(statement_.FieldType(i)));
  }
}

int OraResultSet::IndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return int(i);
  return -1;
}

void OraResultSet::TakeFirstRow() {
  // started_ makes this run once, whether IsEndOfData, Next or a value read comes first.
  if (started_) return;
  started_ = true;
  atEnd_ = !OraGuard([&] { return statement_.Next(); });
}

bool OraResultSet::IsEndOfData() {
  TakeFirstRow();
  return atEnd_;
}

void OraResultSet::Next() {
  // Past the last row, Next does nothing, so repeated calls stay at the end.
  if (IsEndOfData()) return;
  atEnd_ = !OraGuard([&] { return statement_.Next(); });
}

double OraResultSet::AsDouble(int column) {
  if (IsEndOfData()) throw OraError("no current row");
  return OraGuard([&] { return statement_.GetDouble(column); });
}

std::optional<std::string> OraResultSet::AsText(int column) {
  if (IsEndOfData()) throw OraError("no current row");
  return OraGuard([&] { return statement_.GetText(column); });
}

std::vector<std::vector<double>> OraResultSet::FetchRemaining(const std::vector<OraKind>& kinds) {
  // Once the first row has been taken, a block read would miss it.
  if (started_) throw OraError("rows were read one by one already");
  // Setting both flags makes later IsEndOfData calls report the end and makes AsDouble and AsText
  // throw.
  started_ = atEnd_ = true;
  return OraGuard([&] { return statement_.FetchColumns(OdbcKinds(kinds), 4096); });
}

void OraSession::Connect(const std::string& connectString) {
  OraGuard([&] {
    connection_.Open(connectString, 15);  // a host that does not answer must not hang the caller
    // The dialect is chosen only after the connection opened, so a failed connect keeps the
    // previous dialect.
    dialect_ = &DialectFor(connection_.DbmsName());
  });
}

long OraSession::Execute(const std::string& sql, const std::vector<OraValue>& params) {
  return OraGuard([&] {
    // Each call uses a fresh statement, which lives only for the duration of the call.
    odbc::Statement statement(connection_);
    statement.Execute(sql, params);
    return statement.AffectedRows();
  });
}

void OraSession::ExecuteBatch(const std::string& sql, const std::vector<OraKind>& kinds,
                              const std::vector<const double*>& columns, std::size_t rows) {
  // With no rows there is nothing to run, so no statement is made.
  if (rows == 0) return;
  OraGuard([&] { odbc::Statement(connection_).ExecuteArray(sql, OdbcKinds(kinds), columns, rows); });
}

std::unique_ptr<OraResultSet> OraSession::Query(const std::string& sql, const std::vector<OraValue>& params) {
  return OraGuard([&] { return std::make_unique<OraResultSet>(connection_, sql, params); });
}

void OraSession::CheckNewName(const std::string& name) {
  OraGuard([&] { odbc::CheckNewName(connection_, name); });
}
