#pragma once
// The proxy a download goes through: the system's configuration for its address (on Linux the
// environment's http_proxy, https_proxy and no_proxy), the same the crawl follows. aria2 speaks to HTTP
// proxies only, so any other kind (SOCKS) is passed over and the file fetched directly; the name probe
// makes the same choice, so both ask the server along the same path.

#include <QNetworkProxyFactory>
#include <QString>

class QUrl;

namespace vorlane::download {

// An HTTP proxy, or QNetworkProxy::NoProxy.
QNetworkProxy transferProxy(const QUrl& address);

// "http://user:password@host:port" as aria2 takes it; empty for none.
QString aria2ProxyAddress(const QNetworkProxy& proxy);

// transferProxy() for a QNetworkAccessManager.
class TransferProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        return {transferProxy(query.url())};
    }
};

} // namespace vorlane::download
