/* The driver interface: the flat C functions that every data driver exports and that the data
 * manager (NvDtMgr) offers under the same names.
 *
 * Objects are addressed by name only: a server, a database of that server, a table (one time
 * series) of that database, and value columns and text comments of that table.
 *
 * Results: 1 (or a count) for success; 0 for failure, or "not found" where the function has no -1;
 * -1 when the named database or table does not exist (NumTables, OpenTable, CloseTable,
 * CreateTable, DeleteTable, NumColumns, NumRecords, CreateRecord, DeleteRecord);
 * NV_DRIVER_EXCEPTION when an exception escaped the driver (FirstDateTime and LastDateTime give
 * +infinity instead). A missing date or value is +infinity.
 *
 * Buffers belong to the caller: ask the matching Max... function for the length and pass a buffer
 * of that size (at least 1). Names come back cut to size - 1 bytes and terminated; a missing item
 * leaves an empty string and returns 0; an escaped exception leaves the buffer as it was.
 * ModuleName returns text owned by the module, valid while it stays loaded.
 *
 * Dates are OLE automation dates (days since 30 December 1899). GetData and SetData take a
 * comma-separated column list and a column-major block: row r of listed column j is element
 * j * rows + r, where rows = count / number of listed columns. */
#ifndef NV_DRIVER_API_H
#define NV_DRIVER_API_H

#ifdef __cplusplus
extern "C" {
#endif

/* Every module that defines these functions exports them; nothing else of a module is visible. */
#define NV_DRIVER_API __attribute__((visibility("default")))

/* An exception escaped the driver's code. */
#define NV_DRIVER_EXCEPTION ((int)0x80000000)

NV_DRIVER_API const char* ModuleName(void);
NV_DRIVER_API int MaxServerName(void);
NV_DRIVER_API int NumServers(void);
NV_DRIVER_API int GetServerName(int index, char* name, int size);
NV_DRIVER_API int OpenServer(const char* server);
NV_DRIVER_API int CloseServer(const char* server);
NV_DRIVER_API int MaxDatabaseName(const char* server);
NV_DRIVER_API int NumDatabases(const char* server);
NV_DRIVER_API int GetDatabaseName(const char* server, int index, char* name, int size);
NV_DRIVER_API int OpenDatabase(const char* server, const char* database);
NV_DRIVER_API int CloseDatabase(const char* server, const char* database);
NV_DRIVER_API int CreateDatabase(const char* server, const char* database);
NV_DRIVER_API int DeleteDatabase(const char* server, const char* database);
/* Lets the user pick a database; owner is the caller's window (may be null). On success the
 * database name is in the buffer; 0 on cancel with the buffer unchanged. */
NV_DRIVER_API int OpenDatabaseDlg(void* owner, const char* server, char* database, int size);
NV_DRIVER_API int MaxTableName(const char* server, const char* database);
NV_DRIVER_API int NumTables(const char* server, const char* database);
NV_DRIVER_API int GetTableName(const char* server, const char* database, int index, char* name, int size);
NV_DRIVER_API int OpenTable(const char* server, const char* database, const char* table);
NV_DRIVER_API int CloseTable(const char* server, const char* database, const char* table);
NV_DRIVER_API int CreateTable(const char* server, const char* database, const char* table);
NV_DRIVER_API int DeleteTable(const char* server, const char* database, const char* table);
NV_DRIVER_API int GetData(const char* server, const char* database, const char* table, const char* columns,
                          double from, double to, double* block, int count);
NV_DRIVER_API int SetData(const char* server, const char* database, const char* table, const char* columns,
                          double from, double to, double* block, int count);
NV_DRIVER_API double FirstDateTime(const char* server, const char* database, const char* table);
NV_DRIVER_API double LastDateTime(const char* server, const char* database, const char* table);
NV_DRIVER_API int GetDates(const char* server, const char* database, const char* table, double from, double to,
                           double* dates, int count);
NV_DRIVER_API int SetDates(const char* server, const char* database, const char* table, double from, double to,
                           double* dates, int count);
NV_DRIVER_API int MaxColumnName(const char* server, const char* database, const char* table);
NV_DRIVER_API int NumColumns(const char* server, const char* database, const char* table);
NV_DRIVER_API int GetColumnName(const char* server, const char* database, const char* table, int index,
                                char* name, int size);
NV_DRIVER_API int GetColumn(const char* server, const char* database, const char* table, const char* column,
                            double from, double to, double* values, int count);
NV_DRIVER_API int SetColumn(const char* server, const char* database, const char* table, const char* column,
                            double from, double to, double* values, int count);
NV_DRIVER_API int CreateColumn(const char* server, const char* database, const char* table, const char* column);
NV_DRIVER_API int DeleteColumn(const char* server, const char* database, const char* table, const char* column);
NV_DRIVER_API int NumRecords(const char* server, const char* database, const char* table, double from, double to);
NV_DRIVER_API double GetRecordDate(const char* server, const char* database, const char* table, int index);
NV_DRIVER_API int GetRecord(const char* server, const char* database, const char* table, double date,
                            double* values, int count);
NV_DRIVER_API int SetRecord(const char* server, const char* database, const char* table, double date,
                            double* values, int count);
NV_DRIVER_API int CreateRecord(const char* server, const char* database, const char* table, double date);
NV_DRIVER_API int DeleteRecord(const char* server, const char* database, const char* table, double date);
NV_DRIVER_API int NumComments(const char* server, const char* database, const char* table);
NV_DRIVER_API int MaxCommentText(const char* server, const char* database, const char* table);
NV_DRIVER_API int GetCommentName(const char* server, const char* database, const char* table, int index,
                                 char* name, int size);
NV_DRIVER_API int GetCommentText(const char* server, const char* database, const char* series,
                                 const char* comment, char* text, int size);
NV_DRIVER_API int SetCommentText(const char* server, const char* database, const char* series,
                                 const char* comment, const char* text, int unused);
NV_DRIVER_API int GetComments(const char* server, const char* database, const char* seriesList,
                              const char* commentList, char* text, int size);
NV_DRIVER_API int SetComments(const char* server, const char* database, const char* seriesList,
                              const char* commentList, const char* text, int unused);

#ifdef __cplusplus
}
#endif

#endif /* NV_DRIVER_API_H */
