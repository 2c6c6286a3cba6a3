/*
 * Starts the relay process, reads the port it prints, and sends it commands one line at a time.
 */
#include "tcprelay.h"

TcpRelay::TcpRelay(const QString &upstreamHost, int upstreamPort)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(TCP_RELAY), {upstreamHost, QString::number(upstreamPort)});
    // If the port line does not come within 10 seconds, port() stays 0.
    if (m_process.waitForStarted() && m_process.waitForReadyRead(10000))
        m_port = m_process.readLine().trimmed().toInt();
}

TcpRelay::~TcpRelay()
{
    m_process.closeWriteChannel();
    // Closing standard input ends the relay; it is killed only after 5 seconds.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool TcpRelay::command(const QByteArray &command)
{
    m_process.write(command + '\n');
    m_process.waitForBytesWritten();
    // An unknown command gets no "ok", so this returns false after 10 seconds.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10000))
            return false;
    }
    return m_process.readLine().trimmed() == "ok";
}
