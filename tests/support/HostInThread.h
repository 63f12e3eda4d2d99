#pragma once

#include "platform/host/ServerMenu.h"
#include "support/MenuHostMemoria.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <memory>

namespace pn::test {

// A menu host serving the socket from a thread of its own, so that a test can use the socket
// client on its own thread exactly as the program does (a client and a server on one thread
// would wait on each other). Touch the host and the server only through `NelServer`.
class HostInThread
{
public:
    HostInThread()
    {
        thread_.start();
        contesto_.moveToThread(&thread_);
        NelServer([this] {
            host_ = std::make_unique<MenuHostMemoria>();
            server_ = std::make_unique<ServerMenu>(*host_);
            server_->Ascolta();
            nome_ = server_->NomeSocket();
        });
    }
    ~HostInThread()
    {
        NelServer([this] {
            server_.reset();
            host_.reset();
        });
        thread_.quit();
        thread_.wait();
    }

    QString NomeSocket() const { return nome_; }

    // Runs `f(host, server)` on the server's thread and waits for it.
    template<class F> void NelServer(F f)
    {
        QMetaObject::invokeMethod(
            &contesto_, [&] { f(); }, Qt::BlockingQueuedConnection);
    }
    template<class F> void ConHost(F f)
    {
        NelServer([&] { f(*host_, *server_); });
    }
    // Runs `f(host, server)` on the server's thread without waiting: for commands that the
    // program must answer on the test's thread.
    template<class F> void ConHostDopo(F f)
    {
        QMetaObject::invokeMethod(
            &contesto_, [this, f] { f(*host_, *server_); }, Qt::QueuedConnection);
    }

private:
    QThread thread_;
    QObject contesto_;
    std::unique_ptr<MenuHostMemoria> host_;
    std::unique_ptr<ServerMenu> server_;
    QString nome_;
};

// Lets the test thread's events run until `fatto` holds or `ms` pass; whether it held.
template<class F> bool AttendiFinche(F fatto, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!fatto()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

} // namespace pn::test
