#pragma once
// TLS of the update tests and bench on loopback: the server shows the tests'
// own certificate, which the client trusts through the tests' own authority.
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>

namespace velinor::testing {

// folder holds server.pem, server-key.pem and ca.pem.
inline QSslConfiguration UpdateServerTls(const QString& folder) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate::fromPath(folder + "server.pem").value(0));
    QFile key(folder + "server-key.pem");
    key.open(QIODevice::ReadOnly);
    configuration.setPrivateKey(QSslKey(&key, QSsl::Rsa));
    return configuration;
}

inline QSslConfiguration UpdateClientTls(const QString& folder) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(QSslCertificate::fromPath(folder + "ca.pem"));
    return configuration;
}

}  // namespace velinor::testing
