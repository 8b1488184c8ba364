#pragma once

#include "recording/sources/StreamCopy.h"

#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace kora::recording {

// An HTTP(S) MPEG-TS stream copied byte for byte into a file, with no child process.
//
// Besides what every StreamCopy drops on, a refused connection and an HTTP status other
// than 200 are drops; a redirect to a less safe URL is not followed.
//
// Error contract: never throws; failures are the signals and Gaps().
class HttpStreamCopy : public StreamCopy {
    Q_OBJECT

public:
    // What the network layer may hold before it is written: the copy never reads ahead.
    static constexpr qint64 kReadBufferBytes = 1 << 20;

    HttpStreamCopy(QNetworkAccessManager& network, QUrl url, int fd, QObject* parent = nullptr);
    ~HttpStreamCopy() override;

    // Without a password, as it goes into messages and logs.
    QString Source() const override { return m_url.toString(QUrl::RemovePassword); }

protected:
    void Open() override;
    void Close() override;

private:
    void Read();
    void Finished();

    QNetworkAccessManager& m_network;
    QUrl m_url;
    QNetworkReply* m_reply = nullptr;
};

} // namespace kora::recording
