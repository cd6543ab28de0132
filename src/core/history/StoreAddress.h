#pragma once

#include "frame/Error.h"

#include <string>
#include <string_view>

namespace valto {

// A store address that cannot be used: a URI without a host or a database
// name, with a password in it, or with a parameter the store does not take.
class BadStoreAddress : public Error {
public:
    using Error::Error;
};

// A PostgreSQL database named by a URI such as
// postgresql://valto@clinica.example:5432/histo?sslmode=require.
// The password is never part of it: libpq reads it from ~/.pgpass or
// PGPASSWORD, so that no setting or message ever holds it.
struct ServerAddress {
    std::string user;  // empty: the system user's name, as libpq takes it
    std::string host;
    int port = 5432;
    std::string database;
    // "prefer" unless given: TLS whenever the server offers it.
    std::string sslmode = "prefer";
    int connectTimeout = 10;  // seconds; a server that does not answer is reported, not waited for
};

// A store is a server database when it starts with postgresql:// (or the
// shorter postgres://); anything else is the path of a database file.
bool IsServerAddress(std::string_view store);

// Reads a server URI. Throws BadStoreAddress naming the URI and the reason:
// no host, no database or a path of several parts, a port outside 1..65535,
// a password, or a parameter other than sslmode and connect_timeout.
// "postgresql://valto@127.0.0.1:5433/histo" gives user "valto", host
// "127.0.0.1", port 5433, database "histo" and sslmode "prefer".
ServerAddress ParseServerAddress(const std::string& uri);

}  // namespace valto
