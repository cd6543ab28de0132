#include "history/StoreAddress.h"

#include <QUrl>
#include <QUrlQuery>

#include <array>

namespace valto {
namespace {

constexpr std::array<std::string_view, 6> SslModes = {"disable", "allow",     "prefer",
                                                      "require", "verify-ca", "verify-full"};

// The address as messages show it: a password written into it (USER:PASSWORD@)
// is never repeated, even in an address that cannot be read.
std::string WithoutPassword(const std::string& uri)
{
    const std::size_t start = uri.find("//");
    const std::size_t at = uri.rfind('@');
    if (start == std::string::npos || at == std::string::npos || at < start)
        return uri;
    const std::size_t colon = uri.find(':', start + 2);
    if (colon == std::string::npos || colon > at)
        return uri;
    return uri.substr(0, colon + 1) + "***" + uri.substr(at);
}

}  // namespace

bool IsServerAddress(std::string_view store)
{
    return store.starts_with("postgresql://") || store.starts_with("postgres://");
}

ServerAddress ParseServerAddress(const std::string& uri)
{
    const auto bad = [&](const std::string& reason) {
        return BadStoreAddress(PrintableName(WithoutPassword(uri)) + ": " + reason);
    };
    if (!IsServerAddress(uri))
        throw bad("not a postgresql:// address");
    const QUrl url(QString::fromStdString(uri), QUrl::StrictMode);
    if (!url.isValid())
        throw bad("not a valid address (postgresql://USER@HOST:PORT/DBNAME)");  // Qt's reason repeats the address
    if (!url.password().isEmpty())
        throw bad("a password does not belong in the address; put it in ~/.pgpass or PGPASSWORD");
    if (!url.fragment().isEmpty())
        throw bad("an address has no #fragment");

    ServerAddress address;
    address.user = url.userName(QUrl::FullyDecoded).toStdString();
    address.host = url.host(QUrl::FullyDecoded).toStdString();
    if (address.host.empty())
        throw bad("the address names no server (postgresql://USER@HOST:PORT/DBNAME)");
    address.port = url.port(5432);
    if (address.port < 1 || address.port > 65535)
        throw bad("the port must be within 1..65535");
    const QString path = url.path(QUrl::FullyDecoded);
    address.database = path.mid(1).toStdString();
    if (!path.startsWith(QLatin1Char('/')) || address.database.empty() || path.indexOf(QLatin1Char('/'), 1) >= 0)
        throw bad("the address names no database (postgresql://USER@HOST:PORT/DBNAME)");

    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        const std::string name = key.toStdString();
        const std::string text = value.toStdString();
        if (name == "sslmode") {
            bool known = false;
            for (const std::string_view mode : SslModes)
                known = known || text == mode;
            if (!known)
                throw bad("sslmode must be one of disable, allow, prefer, require, verify-ca, verify-full");
            address.sslmode = text;
        } else if (name == "connect_timeout") {
            bool number = false;
            const int seconds = value.toInt(&number);
            if (!number || seconds < 1)
                throw bad("connect_timeout must be a whole number of seconds, 1 or more");
            address.connectTimeout = seconds;
        } else {
            throw bad("unknown parameter '" + name + "' (sslmode and connect_timeout are taken)");
        }
    }
    return address;
}

}  // namespace valto
