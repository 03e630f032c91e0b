// Building and cleaning ODBC connection strings: a value can never add an attribute of its own, and
// a string that is kept anywhere loses its password first.
#pragma once

#include <string>

// ";KEY=value", the value in braces (closing braces doubled) when it holds characters that would end
// or extend the attribute.
std::string ConnectAttribute(const std::string& key, const std::string& value);
// True when name can stand as a value in a connection string that every ODBC driver reads alike:
// no ';', '{' or '}' and no blank at either end (psqlODBC, for one, takes braces literally).
bool IsPlainConnectValue(const std::string& name);
// The connection string without its PWD and PASSWORD attributes.
std::string WithoutPassword(const std::string& connect);
