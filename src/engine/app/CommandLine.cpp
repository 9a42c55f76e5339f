#include "engine/app/CommandLine.hpp"

#include <charconv>

namespace engine {

namespace {

// Succeeds only when the whole text is one number that fits T. from_chars stops at the first
// character it cannot use, so "12x" leaves `end` short of the text's end and is refused, as is an
// empty text or a leading space.
template <class T> bool ReadNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size();
}

} // namespace

std::string CommandLine::Usage() {
    return "usage: fernhop [options]\n"
           "  --headless            no window and no audio device; fixed 1/60 s frames\n"
           "  --scene NAME          start in this scene\n"
           "  --frames N            stop after N frames\n"
           "  --screenshot FILE     write the last frame as a PNG\n"
           "  --dev-screenshots DIR save a numbered PNG into DIR every 2 s of real time\n"
           "  --input FILE          replay a recorded input file\n"
           "  --record FILE         record the player's input into FILE\n"
           "  --data-dir DIR        keep the progress store in DIR\n"
           "  --report              print one JSON line at exit\n"
           "  --trace FILE          write one JSON line per frame\n"
           "  --services SCRIPT     headless service outcomes, e.g. ads=skip,purchase=fail\n"
           "  --seed N              seed of the random draws\n"
           "  --check-levels        load every scene, level and template and report every error\n"
           "  --renderer WHICH      how a window draws: auto (the GPU unless it draws on the CPU anyway),\n"
           "                        software or gpu\n"
           "  --help                print this text\n";
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine c;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (a == "--headless") {
            c.headless = true;
        } else if (a == "--report") {
            c.report = true;
        } else if (a == "--check-levels") {
            c.checkLevels = true;
        } else if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--scene") {
            if (!value(c.scene)) {
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            if (!value(c.screenshot)) {
                return std::nullopt;
            }
        } else if (a == "--dev-screenshots") {
            if (!value(c.devScreenshots)) {
                return std::nullopt;
            }
        } else if (a == "--input") {
            if (!value(c.input)) {
                return std::nullopt;
            }
        } else if (a == "--record") {
            if (!value(c.record)) {
                return std::nullopt;
            }
        } else if (a == "--data-dir") {
            if (!value(c.dataDir)) {
                return std::nullopt;
            }
        } else if (a == "--trace") {
            if (!value(c.trace)) {
                return std::nullopt;
            }
        } else if (a == "--services") {
            if (!value(c.services)) {
                return std::nullopt;
            }
        } else if (a == "--frames") {
            std::int64_t n = 0;
            if (!value(text)) {
                return std::nullopt;
            }
            if (!ReadNumber(text, n) || n < 0) {
                error = "--frames needs a whole number of frames, not '" + text + "'";
                return std::nullopt;
            }
            c.frames = n;
        } else if (a == "--seed") {
            std::uint64_t n = 0;
            if (!value(text)) {
                return std::nullopt;
            }
            if (!ReadNumber(text, n)) {
                error = "--seed needs a whole number, not '" + text + "'";
                return std::nullopt;
            }
            c.seed = n;
        } else if (a == "--renderer") {
            if (!value(c.renderer)) {
                return std::nullopt;
            }
            if (c.renderer != "auto" && c.renderer != "software" && c.renderer != "gpu") {
                error = "--renderer takes auto, software or gpu, not '" + c.renderer + "'";
                return std::nullopt;
            }
        } else {
            error = "unknown argument '" + a + "'";
            return std::nullopt;
        }
    }
    return c;
}

} // namespace engine
