#include "app/qt/single_instance.h"

#include <unistd.h>

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>

namespace gm {

namespace {

constexpr int kConnectTimeoutMs = 500;

}  // namespace

SingleInstance::SingleInstance(const QString& baseName, QObject* parent)
    : QObject(parent),
      m_name((baseName.isEmpty() ? QString::fromLatin1(kInstanceName) : baseName) +
             QStringLiteral("-%1").arg(::getuid())) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::askRunningInstance() {
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        return false;
    }
    socket.write(kShowRequest);
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::claim() {
    if (m_server) {
        return true;
    }
    // Two starts at the same moment: the lock lets one of them check and listen at a time.
    QLockFile lock(QDir::temp().filePath(m_name + QStringLiteral(".lock")));
    lock.setStaleLockTime(5000);
    lock.tryLock(3000);
    if (askRunningInstance()) {
        return false;
    }
    QLocalServer::removeServer(m_name);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_name)) {
        // No socket can be made (a read-only runtime folder): run without the rule rather
        // than not at all.
        return true;
    }
    connect(server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            const auto take = [this, peer] {
                if (peer->readAll().contains("SHOW")) {
                    emit showRequested();
                }
            };
            connect(peer, &QLocalSocket::readyRead, this, take);
            connect(peer, &QLocalSocket::disconnected, this, [peer, take] {
                take();
                peer->deleteLater();
            });
        }
    });
    m_server = std::move(server);
    return true;
}

}  // namespace gm
