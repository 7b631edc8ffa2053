#pragma once

#include <memory>

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace gm {

inline constexpr const char* kInstanceName = "CKVR_GMouseApp";

// One running window per user. The first start listens on a local socket named after
// the instance name and the user id; a later start connects, asks the first one to show
// and restore its window, and ends. A socket left behind by a crash answers no
// connection and is replaced.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // baseName empty: "CKVR_GMouseApp".
    explicit SingleInstance(const QString& baseName = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first instance (and now listens); false when another
    // one runs and was asked to show its window.
    bool claim();
    QString serverName() const { return m_name; }

    static constexpr const char* kShowRequest = "SHOW\n";

signals:
    // A later start asked for the window.
    void showRequested();

private:
    bool askRunningInstance();

    QString m_name;
    std::unique_ptr<QLocalServer> m_server;
};

}  // namespace gm
