#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

struct evp_md_ctx_st;

namespace backup {

// SHA-256 of the files of a backup, through the system's crypto library. Every file is
// hashed twice (when it is read, and when the written backup is read back), which makes
// hashing most of a backup's work: the crypto library uses the processor's SHA
// instructions and hashes several times faster than Qt's own implementation, with the
// same digests.
class Sha256 {
  public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void addData(QByteArrayView bytes);
    // The digest of everything added; call once, after the last addData().
    QByteArray result();

  private:
    struct Free {
        void operator()(evp_md_ctx_st* ctx) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> m_ctx;
};

} // namespace backup
