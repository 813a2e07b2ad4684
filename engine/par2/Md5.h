#pragma once
// The MD5 of a stream of bytes, as the PAR 2.0 format checks files, slices and packets with it:
// OpenSSL's, whose state can be copied halfway (a file's MD5 and, going on with zeros, its padded
// slice's, from one pass over its bytes).

#include <QByteArray>
#include <QtGlobal>

#include <memory>

struct evp_md_ctx_st;

namespace porukano::par2 {

class Md5 {
  public:
    Md5();
    Md5(const Md5& other);
    Md5& operator=(const Md5& other);
    Md5(Md5&&) noexcept = default;
    Md5& operator=(Md5&&) noexcept = default;
    ~Md5();

    void Add(const char* data, qint64 n);
    // The 16 bytes of the MD5 of everything added; the state itself stays as it is.
    QByteArray Result() const;

  private:
    struct Free {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> context_;
};

}  // namespace porukano::par2
