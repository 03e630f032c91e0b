/* The driver interface: the flat C functions that every data driver exports and that the data
 * manager (NvDtMgr) offers under the same names.
 *
 * Objects are addressed by name only: a server, a database of that server, a table (one time
 * series) of that database, and value columns and text comments of that table.
 *
 * Results: NV_DRIVER_OK (1) or a count for success; NV_DRIVER_FAILED (0) for failure, or "not
 * found" where the function has no -1; NV_DRIVER_NOT_FOUND (-1) when the named database or table
 * does not exist (NumTables, OpenTable, CloseTable, CreateTable, DeleteTable, NumColumns,
 * NumRecords, CreateRecord, DeleteRecord); NV_DRIVER_EXCEPTION when an exception escaped the
 * driver (FirstDateTime and LastDateTime give +infinity instead). A missing date or value is
 * +infinity.
 *
 * Buffers belong to the caller: ask the matching Max... function for the length and pass a buffer
 * of that size (at least 1). Names come back cut to size - 1 bytes and terminated; a missing item
 * leaves an empty string and returns 0; an escaped exception leaves the buffer as it was.
 * ModuleName returns text owned by the module, valid while it stays loaded.
 *
 * Dates are OLE automation dates (days since 30 December 1899). GetData, SetData and ReplaceData take a
 * comma-separated column list and a column-major block: row r of listed column j is element
 * j * rows + r, where rows = count / number of listed columns. */
#ifndef NV_DRIVER_API_H
#define NV_DRIVER_API_H

#ifdef __cplusplus
extern "C" {
#endif

/* Every module that defines these functions exports them; nothing else of a module is visible. */
#define NV_DRIVER_API __attribute__((visibility("default")))

/* Result codes of the int functions that do not answer a count or a size. */
#define NV_DRIVER_OK 1           /* success */
#define NV_DRIVER_FAILED 0       /* failure, or "not found" where the function has no NV_DRIVER_NOT_FOUND */
#define NV_DRIVER_NOT_FOUND (-1) /* the named database or table does not exist */
/* An exception escaped the driver's code. */
#define NV_DRIVER_EXCEPTION ((int)0x80000000)

/* In the contracts below, "OK / FAILED / NOT_FOUND" name the NV_DRIVER_ codes a function answers;
 * every function also answers NV_DRIVER_EXCEPTION except ModuleName, NumServers, the Max...
 * functions and GetRecordDate (FirstDateTime and LastDateTime answer +infinity instead). */

/* ---- Module and servers ---- */

/* The module's name (its file name without folder and extension); owned by the module. */
NV_DRIVER_API const char* ModuleName(void);
/* Size of a server-name buffer, terminator included (260). */
NV_DRIVER_API int MaxServerName(void);
/* Number of servers the module presents (1). */
NV_DRIVER_API int NumServers(void);
/* Copies the name of server index into name (size bytes). OK; FAILED for an index out of range. */
NV_DRIVER_API int GetServerName(int index, char* name, int size);
/* Connects to the server (a login may be prompted for). OK; FAILED for an unknown server or no
 * connection. */
NV_DRIVER_API int OpenServer(const char* server);
/* Disconnects the server and closes its databases. OK; FAILED for an unknown server. */
NV_DRIVER_API int CloseServer(const char* server);

/* ---- Databases ---- */

/* Size of a database-name buffer, terminator included (260). */
NV_DRIVER_API int MaxDatabaseName(const char* server);
/* Number of databases of the opened server; 0 for an unknown server. */
NV_DRIVER_API int NumDatabases(const char* server);
/* Copies the name of database index (ascending byte order) into name. OK; FAILED with an empty
 * name for an unknown server or an index out of range. */
NV_DRIVER_API int GetDatabaseName(const char* server, int index, char* name, int size);
/* Opens (connects) the database. OK / FAILED. */
NV_DRIVER_API int OpenDatabase(const char* server, const char* database);
/* Closes the database and its tables. OK / FAILED. */
NV_DRIVER_API int CloseDatabase(const char* server, const char* database);
/* Creates the database, which the server then lists. OK; FAILED when it exists or cannot be made. */
NV_DRIVER_API int CreateDatabase(const char* server, const char* database);
/* Deletes the database with all its tables. OK / FAILED. */
NV_DRIVER_API int DeleteDatabase(const char* server, const char* database);
/* Lets the user pick a database; owner is the caller's window (may be null). OK with the database
 * name in the buffer (size bytes); FAILED on cancel with the buffer unchanged. */
NV_DRIVER_API int OpenDatabaseDlg(void* owner, const char* server, char* database, int size);

/* ---- Tables ---- */

/* Size of a table-name buffer, terminator included (35). */
NV_DRIVER_API int MaxTableName(const char* server, const char* database);
/* Number of tables of the database; NOT_FOUND for an unknown database. */
NV_DRIVER_API int NumTables(const char* server, const char* database);
/* Copies the name of table index (ascending byte order) into name. OK; FAILED with an empty name
 * when the database is unknown or the index out of range. */
NV_DRIVER_API int GetTableName(const char* server, const char* database, int index, char* name, int size);
/* Opens the table for the value calls. OK / FAILED / NOT_FOUND. */
NV_DRIVER_API int OpenTable(const char* server, const char* database, const char* table);
/* Closes the table. OK / NOT_FOUND; a null table may detach the database (driver's choice), OK. */
NV_DRIVER_API int CloseTable(const char* server, const char* database, const char* table);
/* Creates an empty table (its date column only). OK; FAILED when it exists; NOT_FOUND for an
 * unknown database. */
NV_DRIVER_API int CreateTable(const char* server, const char* database, const char* table);
/* Deletes the table with its comments. OK / FAILED / NOT_FOUND. */
NV_DRIVER_API int DeleteTable(const char* server, const char* database, const char* table);
/* Reads the listed columns ("Date" may be the first) over [from, to] into block, column-major, at
 * most count values. OK / FAILED. */
NV_DRIVER_API int GetData(const char* server, const char* database, const char* table, const char* columns, double from,
                          double to, double* block, int count);
/* Writes block (column-major, count values) to the listed columns over [from, to], creating missing
 * columns; with "Date" first the rows of the range are replaced by the block's rows. OK / FAILED. */
NV_DRIVER_API int SetData(const char* server, const char* database, const char* table, const char* columns, double from,
                          double to, double* block, int count);
/* Makes the table hold exactly the block, as one change that lands whole or not at all: columns
 * lists "Date" first and then every value column the table is to have, in that order and spelling
 * (columns it had that the list lacks go); each block row becomes one record. Exported by the
 * drivers that can change a table's columns and records together. OK / FAILED (nothing changed). */
NV_DRIVER_API int ReplaceData(const char* server, const char* database, const char* table, const char* columns,
                              double* block, int count);

/* ---- Dates, columns and records of an open table ---- */

/* The first / last date of the table; +infinity when it has none, is not open or is unknown. */
NV_DRIVER_API double FirstDateTime(const char* server, const char* database, const char* table);
NV_DRIVER_API double LastDateTime(const char* server, const char* database, const char* table);
/* Copies count dates from the first one within [from, to] (size count with NumRecords). OK / FAILED. */
NV_DRIVER_API int GetDates(const char* server, const char* database, const char* table, double from, double to,
                           double* dates, int count);
/* Replaces the rows of [from, to] by rows with the count given dates (ascending). OK / FAILED. */
NV_DRIVER_API int SetDates(const char* server, const char* database, const char* table, double from, double to,
                           double* dates, int count);
/* Size of a column-name buffer, terminator included (30). */
NV_DRIVER_API int MaxColumnName(const char* server, const char* database, const char* table);
/* Number of value columns (the date column not counted); 0 for a table never opened; NOT_FOUND for
 * an unknown table. */
NV_DRIVER_API int NumColumns(const char* server, const char* database, const char* table);
/* Copies the name of value column index into name. OK; FAILED with an empty name out of range. */
NV_DRIVER_API int GetColumnName(const char* server, const char* database, const char* table, int index, char* name,
                                int size);
/* Reads at most count values of the named column over [from, to]. OK / FAILED. */
NV_DRIVER_API int GetColumn(const char* server, const char* database, const char* table, const char* column,
                            double from, double to, double* values, int count);
/* Writes at most count values to the named column over [from, to]. OK / FAILED. */
NV_DRIVER_API int SetColumn(const char* server, const char* database, const char* table, const char* column,
                            double from, double to, double* values, int count);
/* Appends a value column (missing values in every row). OK / FAILED. */
NV_DRIVER_API int CreateColumn(const char* server, const char* database, const char* table, const char* column);
/* Deletes the named value column. OK / FAILED. */
NV_DRIVER_API int DeleteColumn(const char* server, const char* database, const char* table, const char* column);
/* Number of records within [from, to]; NOT_FOUND for an unknown table. */
NV_DRIVER_API int NumRecords(const char* server, const char* database, const char* table, double from, double to);
/* Date of record index (0-based, ascending); +infinity out of range or for an unknown table. */
NV_DRIVER_API double GetRecordDate(const char* server, const char* database, const char* table, int index);
/* Reads the values of the record at date into values (at most count, in column order). OK / FAILED. */
NV_DRIVER_API int GetRecord(const char* server, const char* database, const char* table, double date, double* values,
                            int count);
/* Writes count values (column order, count <= NumColumns) to the record at date. OK / FAILED. */
NV_DRIVER_API int SetRecord(const char* server, const char* database, const char* table, double date, double* values,
                            int count);
/* Adds a record at date. OK; FAILED when it exists; NOT_FOUND for an unknown or unopenable table. */
NV_DRIVER_API int CreateRecord(const char* server, const char* database, const char* table, double date);
/* Deletes the record at date. OK / FAILED / NOT_FOUND, as CreateRecord. */
NV_DRIVER_API int DeleteRecord(const char* server, const char* database, const char* table, double date);

/* ---- Comments (named texts per table) ---- */

/* Number of comment names (some drivers keep them per database and ignore table); 0 when unknown. */
NV_DRIVER_API int NumComments(const char* server, const char* database, const char* table);
/* Size of a comment-text buffer, terminator included (260). */
NV_DRIVER_API int MaxCommentText(const char* server, const char* database, const char* table);
/* Copies comment name index into name. OK; FAILED with an empty name out of range. */
NV_DRIVER_API int GetCommentName(const char* server, const char* database, const char* table, int index, char* name,
                                 int size);
/* Copies the text of the series' comment into text. OK; FAILED with an empty text when missing. */
NV_DRIVER_API int GetCommentText(const char* server, const char* database, const char* series, const char* comment,
                                 char* text, int size);
/* Stores the series' comment text (the last argument is not used). OK / FAILED. */
NV_DRIVER_API int SetCommentText(const char* server, const char* database, const char* series, const char* comment,
                                 const char* text, int unused);
/* Exports the listed comments of the listed series (comma-separated lists) as one text into the
 * buffer. OK / FAILED. */
NV_DRIVER_API int GetComments(const char* server, const char* database, const char* seriesList, const char* commentList,
                              char* text, int size);
/* Imports such a text for the listed series and comments (the last argument is not used). OK / FAILED. */
NV_DRIVER_API int SetComments(const char* server, const char* database, const char* seriesList, const char* commentList,
                              const char* text, int unused);

#ifdef __cplusplus
}
#endif

#endif /* NV_DRIVER_API_H */
