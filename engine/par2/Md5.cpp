/*
 * Wraps an OpenSSL digest context, owned by one object at a time, and turns a failed call into
 * std::bad_alloc.
 */
#include "engine/par2/Md5.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace porukano::par2 {
namespace {

// OpenSSL fails only when it has no memory left.
void Require(int ok) {
    if (ok != 1) {
        throw std::bad_alloc();
    }
}

}  // namespace

void Md5::Free::operator()(evp_md_ctx_st* context) const {
    EVP_MD_CTX_free(context);
}

Md5::Md5() : context_(EVP_MD_CTX_new()) {
    if (!context_) {
        throw std::bad_alloc();
    }
    Require(EVP_DigestInit_ex(context_.get(), EVP_md5(), nullptr));
}

Md5::Md5(const Md5& other) : context_(EVP_MD_CTX_new()) {
    if (!context_) {
        throw std::bad_alloc();
    }
    // Copies the state into the context just allocated, bytes hashed so far included; from here
    // the two go on independently.
    Require(EVP_MD_CTX_copy_ex(context_.get(), other.context_.get()));
}

Md5& Md5::operator=(const Md5& other) {
    if (this != &other) {
        Require(EVP_MD_CTX_copy_ex(context_.get(), other.context_.get()));
    }
    return *this;
}

Md5::~Md5() = default;

void Md5::Add(const char* data, qint64 n) {
    Require(EVP_DigestUpdate(context_.get(), data, std::size_t(n)));
}

QByteArray Md5::Result() const {
    // Finalising ends a context for further updates, so it is done on a copy and the stream can
    // still grow after its digest is taken.
    Md5 copy(*this);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    Require(EVP_DigestFinal_ex(copy.context_.get(), digest, &length));
    return QByteArray(reinterpret_cast<const char*>(digest), qsizetype(length));
}

}  // namespace porukano::par2
