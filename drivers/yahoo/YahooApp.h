// The driver's application object: its profile key, its log and the one server.
#pragma once

class NvYahooServer;

// The module's server, made with the application object on the first call; null only when that failed.
NvYahooServer* GetDriverServer();
