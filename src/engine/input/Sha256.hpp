#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace engine {

// SHA-256 (OpenSSL's digest), so a demo can tell whether it was recorded against this version of
// its level file.
class Sha256 {
public:
    // Lower-case hex of the digest.
    static std::string HexOf(std::string_view data);
    // Throws std::runtime_error naming the file when it cannot be read.
    static std::string HexOfFile(const std::filesystem::path& path);

    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Update(std::string_view data);
    // Ends the message; the object starts over afterwards.
    std::string FinishHex();

private:
    void Reset();

    struct FreeContext {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, FreeContext> context;
};

} // namespace engine
