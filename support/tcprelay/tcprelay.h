#ifndef TCPRELAY_H
#define TCPRELAY_H

#include <QProcess>
#include <QString>

/**
 * The relay program (tcprelay.cpp) between a test and a server: connect to 127.0.0.1:port() to
 * reach the server through it, and make it pass, delay, stall or cut the traffic. The process ends
 * with the object.
 */
class TcpRelay
{
public:
    TcpRelay(const QString &upstreamHost, int upstreamPort);
    ~TcpRelay();
    /** 0 when the relay did not start. */
    int port() const { return m_port; }
    /** Sends "pass", "delay MS", "stall" or "cut", and waits until it is in force. */
    bool command(const QByteArray &command);

private:
    QProcess m_process;
    int m_port = 0;
};

#endif
