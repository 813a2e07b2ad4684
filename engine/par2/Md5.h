#pragma once
// The MD5 of a stream of bytes, as the PAR 2.0 format checks files, slices and packets with it.

#include <QByteArray>
#include <QCryptographicHash>
#include <QtGlobal>

namespace porukano::par2 {

class Md5 {
  public:
    void Add(const char* data, qint64 n) { hash_.addData(QByteArrayView(data, n)); }
    // The 16 bytes of the MD5 of everything added.
    QByteArray Result() const { return hash_.result(); }

  private:
    QCryptographicHash hash_{QCryptographicHash::Md5};
};

}  // namespace porukano::par2
