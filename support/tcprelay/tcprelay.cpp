// A TCP relay between the tests and the test server, run as a process of its own so that it keeps
// relaying while the test's thread is blocked inside a statement. It listens on 127.0.0.1, prints
// its port, and takes one command a line on standard input:
//   pass        forwards everything at once (the start)
//   delay MS [BACK]  forwards each piece MS milliseconds after it came, both ways, or BACK
//                    milliseconds on the way back from the server when given ("delay 1 0" makes a
//                    round trip of 1 ms)
//   stall       forwards nothing, holding it, as a server whose machine hangs; pass or delay send it
//   cut         drops every connection at once; new ones are relayed as before
// It ends when standard input closes.

#include <QCoreApplication>
#include <QHostAddress>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {
enum class Mode { Pass, Delay, Stall };

struct Relay
{
    Mode mode = Mode::Pass;
    int delay = 0;
    int delayBack = 0;
    QList<QPair<QPointer<QTcpSocket>, QPointer<QTcpSocket>>> pairs;
    struct Piece
    {
        QPointer<QTcpSocket> first;
        QByteArray second;
        bool back;
    };
    QList<Piece> held;

    void send(QTcpSocket *to, const QByteArray &data, bool back)
    {
        if (mode == Mode::Stall) {
            held.append({QPointer<QTcpSocket>(to), data, back});
            return;
        }
        if (mode == Mode::Delay) {
            QPointer<QTcpSocket> target(to);
            QTimer::singleShot(back ? delayBack : delay, Qt::PreciseTimer, [target, data] {
                if (target)
                    target->write(data);
            });
            return;
        }
        to->write(data);
    }

    void release()
    {
        const auto pending = std::exchange(held, {});
        for (const auto &piece : pending) {
            if (piece.first)
                send(piece.first, piece.second, piece.back);
        }
    }

    void cut()
    {
        held.clear();
        for (const auto &pair : std::exchange(pairs, {})) {
            if (pair.first)
                pair.first->abort();
            if (pair.second)
                pair.second->abort();
        }
    }
};
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: tcprelay UPSTREAM-HOST UPSTREAM-PORT\n");
        return 2;
    }
    const QHostAddress upstreamHost(QString::fromLocal8Bit(argv[1]));
    const quint16 upstreamPort = quint16(QByteArray(argv[2]).toUShort());
    Relay relay;
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost)) {
        std::fprintf(stderr, "tcprelay: cannot listen\n");
        return 1;
    }
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *client = server.nextPendingConnection()) {
            auto *upstream = new QTcpSocket(client);
            relay.pairs.append(qMakePair(QPointer<QTcpSocket>(client), QPointer<QTcpSocket>(upstream)));
            QObject::connect(client, &QTcpSocket::readyRead, [&relay, client, upstream] {
                relay.send(upstream, client->readAll(), false);
            });
            QObject::connect(upstream, &QTcpSocket::readyRead, [&relay, client, upstream] {
                relay.send(client, upstream->readAll(), true);
            });
            // Whichever side leaves takes the other with it; what was held for it is dropped.
            QObject::connect(client, &QTcpSocket::disconnected, upstream, &QTcpSocket::abort);
            QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
            QObject::connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
            upstream->connectToHost(upstreamHost, upstreamPort);
        }
    });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray line;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            application.quit();
            return;
        }
        line.append(buffer, int(got));
        int end;
        while ((end = line.indexOf('\n')) >= 0) {
            const QList<QByteArray> words = line.left(end).trimmed().split(' ');
            line.remove(0, end + 1);
            if (words.first() == "pass") {
                relay.mode = Mode::Pass;
                relay.release();
            } else if (words.first() == "delay" && (words.size() == 2 || words.size() == 3)) {
                relay.mode = Mode::Delay;
                relay.delay = words.at(1).toInt();
                relay.delayBack = words.at(words.size() - 1).toInt();
                relay.release();
            } else if (words.first() == "stall") {
                relay.mode = Mode::Stall;
            } else if (words.first() == "cut") {
                relay.cut();
            } else {
                std::fprintf(stderr, "tcprelay: unknown command %s\n", words.first().constData());
                continue;
            }
            // Acknowledged once in force, so that a test knows when it holds.
            std::printf("ok\n");
            std::fflush(stdout);
        }
    });
    std::printf("%d\n", int(server.serverPort()));
    std::fflush(stdout);
    return application.exec();
}
