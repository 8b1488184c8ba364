#include "recording/sources/HttpStreamCopy.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace kora::recording {

HttpStreamCopy::HttpStreamCopy(QNetworkAccessManager& network, QUrl url, int fd, QObject* parent)
    : StreamCopy(fd, parent), m_network(network), m_url(std::move(url)) {}

HttpStreamCopy::~HttpStreamCopy() {
    Stop();
}

void HttpStreamCopy::Close() {
    if (m_reply != nullptr) {
        QNetworkReply* reply = std::exchange(m_reply, nullptr);
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void HttpStreamCopy::Open() {
    QNetworkRequest request(m_url);
    // A redirect to another kind of URL (file:, or https to http) is not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_network.get(request);
    m_reply->setReadBufferSize(kReadBufferBytes);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpStreamCopy::Read);
    connect(m_reply, &QNetworkReply::finished, this, &HttpStreamCopy::Finished);
}

void HttpStreamCopy::Read() {
    if (m_reply == nullptr) {
        return;
    }
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0 && status != 200) {
        Drop(QStringLiteral("HTTP %1 %2")
                 .arg(status)
                 .arg(m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
        return;
    }
    char buffer[64 * 1024];
    for (qint64 got; m_reply != nullptr && (got = m_reply->read(buffer, sizeof buffer)) > 0;) {
        if (!Deliver(buffer, got)) {
            return;
        }
    }
}

void HttpStreamCopy::Finished() {
    if (m_reply == nullptr) {
        return;
    }
    Read();
    if (m_reply == nullptr) {
        return;
    }
    Drop(m_reply->error() == QNetworkReply::NoError ? QStringLiteral("the stream ended")
                                                    : m_reply->errorString());
}

} // namespace kora::recording
