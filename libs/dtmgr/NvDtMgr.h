/* NvDtMgr, the data manager: loads the driver modules and offers every function of the driver
 * interface (NvDriverApi.h) under the same name, forwarding each call to the module that reported
 * the named server. Servers are routed by exact name, then without regard to case; when two
 * modules report the same server, the module loaded first wins.
 *
 * An unknown server or a function the module does not export gives the function's failure value:
 * 0 with the output buffer emptied, -1 where the function has -1, +infinity for dates.
 *
 * Calls come from one thread at a time. */
#ifndef NV_DTMGR_H
#define NV_DTMGR_H

#include "drivers/framework/core/NvDriverApi.h"
#include "libs/dtmgr/NvPrompts.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Modules ---- */

/* Loads every regular shared object (.so) of the folder below the program folder, in name order;
 * a module is accepted when it exports ModuleName. 0 when the folder cannot be read or holds no
 * driver module: a program without drivers has nothing to show. */
NV_DRIVER_API int OpenModulePath(const char* folder);
/* Unloads the modules loaded from that folder. */
NV_DRIVER_API int CloseModulePath(const char* folder);
/* Loads one module by path; a path already loaded is not loaded again. 0 when it is not a driver. */
NV_DRIVER_API int OpenModule(const char* path);
/* Unloads the module loaded from path; a null path unloads every module. */
NV_DRIVER_API int CloseModule(const char* path);
NV_DRIVER_API int NumModules(void);
NV_DRIVER_API int MaxModuleName(void);
/* The module's ModuleName / full path at the index, in load order. */
NV_DRIVER_API int GetModuleName(int index, char* name, int size);
NV_DRIVER_API int GetModulePath(int index, char* path, int size);

/* Lets the user choose a server (a database of the server) through the prompt provider; nonzero
 * with the name in the buffer, 0 on cancel or when no provider is registered. */
NV_DRIVER_API int SelectServerDlg(void* owner, char* server, int size);
NV_DRIVER_API int SelectDatabaseDlg(void* owner, const char* server, char* database, int size);

/* ---- Beyond the driver interface ---- */

/* Nonzero when the server lists the database (names compared byte-wise). */
NV_DRIVER_API int NvExistsDatabase(const char* server, const char* database);
/* Nonzero when the server's module can create and delete such objects (from its exports only;
 * the driver is not called). Records also need SetRecord. */
NV_DRIVER_API int NvCanCreateDatabase(const char* server);
NV_DRIVER_API int NvCanCreateTable(const char* server, const char* database);
NV_DRIVER_API int NvCanCreateColumn(const char* server, const char* database, const char* table);
NV_DRIVER_API int NvCanCreateRecord(const char* server, const char* database, const char* table);
/* Nonzero when the server's module can write comments (it exports SetCommentText). */
NV_DRIVER_API int NvCanSetComment(const char* server, const char* database, const char* table);
/* Makes the existing destination table an exact replica of the source: its dates, each as a
 * record of its own, its columns in their order and spelling, and its values, and nothing else
 * (records and columns the source lacks go). The copy lands whole: when it fails, or the program is
 * killed during it, the destination holds its old content or the source's, never a part of it. A
 * destination that cannot hold the source as it is (it would merge dates, has columns of a fixed
 * order, refuses a value) is left as it was. Nonzero when copied; the same table as source and
 * destination is a successful no-op. */
NV_DRIVER_API int NvCopyTable(const char* sourceServer, const char* sourceDatabase, const char* sourceTable,
                              const char* server, const char* database, const char* table);
/* Records the source of a table in its comments "LinkServer", "LinkDatabase" and "LinkTable";
 * three null source names remove the link. A table cannot be linked to itself. 1 when stored
 * (or removed); 0 when the table cannot store it, and then it keeps no part of the new link. */
NV_DRIVER_API int NvLinkTable(const char* server, const char* database, const char* table, const char* sourceServer,
                              const char* sourceDatabase, const char* sourceTable);
/* Replaces a linked table by a replica of its source (as NvCopyTable). 1 when updated, 0 when the
 * update failed, -1 when the table has no link (nothing to update). */
NV_DRIVER_API int NvUpdateTable(const char* server, const char* database, const char* table);
/* Why the last NvCopyTable, NvLinkTable or NvUpdateTable did not succeed, in a few words that fit
 * after "Cannot copy table ...: " (cut to size). 0 with an empty text when it succeeded or no
 * reason is known. */
NV_DRIVER_API int NvGetLastError(char* text, int size);

#ifdef __cplusplus
}
#endif

#endif /* NV_DTMGR_H */
