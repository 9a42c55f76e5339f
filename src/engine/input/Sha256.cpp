/*
 * Computes SHA-256 digests as hex text on top of OpenSSL's EVP interface. One context serves the
 * object's whole life: the constructor starts a message, Update adds bytes, and FinishHex ends it
 * and starts the next. The static helpers run that sequence once, over a string or over a file
 * read in chunks. OpenSSL failures are thrown as std::runtime_error.
 */
#include "engine/input/Sha256.hpp"

#include <openssl/evp.h>

#include <fstream>
#include <stdexcept>
#include <vector>

namespace engine {

namespace {
constexpr std::size_t FileChunkBytes = 64 * 1024; // bytes read from a file at a time
} // namespace

void Sha256::FreeContext::operator()(evp_md_ctx_st* c) const {
    EVP_MD_CTX_free(c);
}

Sha256::Sha256() : context(EVP_MD_CTX_new()) {
    if (!context) {
        throw std::runtime_error("SHA-256: out of memory for a digest");
    }
    Reset();
}

Sha256::~Sha256() = default;

void Sha256::Reset() {
    if (EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256: the digest cannot start");
    }
}

void Sha256::Update(std::string_view data) {
    // Empty data is skipped because an empty view may carry a null pointer, and it would not
    // change the digest.
    if (!data.empty() && EVP_DigestUpdate(context.get(), data.data(), data.size()) != 1) {
        throw std::runtime_error("SHA-256: the digest cannot take more data");
    }
}

std::string Sha256::FinishHex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
        throw std::runtime_error("SHA-256: the digest cannot finish");
    }
    constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        // High four bits first, so byte 0xa5 becomes "a5".
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 0xf];
    }
    // A finished context takes no more data until it is initialized again.
    Reset();
    return hex;
}

std::string Sha256::HexOf(std::string_view data) {
    Sha256 sha;
    sha.Update(data);
    return sha.FinishHex();
}

std::string Sha256::HexOfFile(const std::filesystem::path& path) {
    std::error_code ec;
    // Opening a directory as a stream can succeed on some platforms, so it is refused first. With
    // the error code, a missing path does not throw here but fails at the open below.
    if (std::filesystem::is_directory(path, ec)) {
        throw std::runtime_error(path.string() + ": is a directory, not a file to hash");
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw std::runtime_error(path.string() + ": cannot open the file to hash it");
    }
    Sha256 sha;
    std::vector<char> chunk(FileChunkBytes);
    while (stream) {
        stream.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // The last read is usually short and sets the fail state, yet gcount still gives its
        // bytes: 100000 bytes arrive as 65536 and then 34464.
        sha.Update(std::string_view(chunk.data(), static_cast<std::size_t>(stream.gcount())));
    }
    // Reaching the end also sets failbit, so only badbit tells a real read error.
    if (stream.bad()) {
        throw std::runtime_error(path.string() + ": cannot read the file to hash it");
    }
    return sha.FinishHex();
}

} // namespace engine
