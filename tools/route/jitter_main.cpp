// fernhop_jitter: how forgiving a stage's demo is of a person's timing. Plays copies of the demo with
// every input moved by a random few frames, and each input moved alone, in the deterministic headless
// game. See README.md, "Level demos by search".
#include "DemoPolish.hpp"
#include "Forgiveness.hpp"
#include "ForgivenessFloors.hpp"
#include "ToolArgs.hpp"
#include "WorkerPool.hpp"

#include "engine/app/Engine.hpp"
#include "engine/input/InputScriptError.hpp"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int DefaultJobs = 4;       // worker processes
constexpr int DefaultCopies = 20;    // jittered copies per stage
constexpr int DefaultJitter = 3;     // frames
constexpr int DefaultShift = 3;      // frames each input is moved alone by, for one stage
constexpr float DeathCell = 5;       // level units: losses this close together are one spot
constexpr int MaxCriticalShown = 40; // critical inputs listed for one stage

const char* Usage = R"usage(usage: fernhop_jitter --scene NAME [options] | --all [options]
  --scene NAME      the stage (Level4, LevelBoss2) as the game names it
  --demo FILE       its demo (default: assets/demos/NAME.input)
  --level FILE      play this Tiled map under NAME instead of the shipped one
  --number N        the level number written to CurrentLevel (default: from NAME, LevelBoss3 is -3)
  --all             every stage with a demo in assets/demos, a row each, and each world's median
  --copies N        jittered copies per stage (default 20)
  --jitter J        each input of a copy moves by a random offset in [-J, +J] frames (default 3)
  --seed S          seed of the offsets (default 1); with the stage's name it fixes every copy
  --singles K       also move each input alone by ±1..K frames (default 3 for one stage, 0 with --all)
  --jobs N          worker processes (default 4)
  --check-floors    exit 1 when a stage or a world falls below the forgiveness floors
  --write-readme F  write each stage's win fraction into the "Forgiving (±3)" column of F's table
  --verbose         with --all, each stage's losses and critical inputs too
  --polish OUT      with --scene: move each input to the middle of the frames at which it still wins
                    (with the demo's stars) when moved alone; keep the version that wins most jittered
                    copies of seeds S+1000 and S+1001 (so seed S stays a fair check) and write it to
                    OUT; --window W frames tried either way (default 6), --passes P (default 2)
)usage";

struct Stage {
    route::LevelSetup setup;
    std::filesystem::path demo;
};

// Every shipped level and boss arena with a demo: levels in order, then the bosses.
std::vector<Stage> ShippedStages() {
    const auto assets = engine::EngineOptions::SourceAssets();
    std::vector<Stage> stages;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(assets / "demos", ec)) {
        const auto& path = entry.path();
        const std::string name = path.stem().string();
        auto number = route::ToolArgs::LevelNumberOf(name);
        if (path.extension() != ".input" || !number || *number == 0 ||
            !std::filesystem::exists(assets / "levels" / (name + ".tmj"))) {
            continue;
        }
        Stage s;
        s.setup.scene = name;
        s.setup.number = *number;
        s.demo = path;
        stages.push_back(s);
    }
    std::sort(stages.begin(), stages.end(), [](const Stage& a, const Stage& b) {
        const int ka = a.setup.number < 0 ? 1000 - a.setup.number : a.setup.number;
        const int kb = b.setup.number < 0 ? 1000 - b.setup.number : b.setup.number;
        return ka < kb;
    });
    return stages;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

route::StageReport MeasureStage(const Stage& stage, const route::ForgivenessOptions& options) {
    auto text = ReadFile(stage.demo);
    if (!text) {
        throw std::runtime_error("cannot read " + stage.demo.string());
    }
    return route::Forgiveness::Measure(stage.setup, *text, stage.demo.string(), options);
}

// The spots where most lost copies first came to harm, e.g. "fell 6 near x 120, hit 2 near x 45".
std::string LossSummary(const route::StageReport& r) {
    std::map<std::pair<std::string, int>, int> spots;
    for (const route::Loss& l : r.losses) {
        ++spots[{l.kind, static_cast<int>(std::floor(l.x / DeathCell))}];
    }
    std::vector<std::pair<int, std::pair<std::string, int>>> ranked;
    for (const auto& [spot, count] : spots) {
        ranked.push_back({count, spot});
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::ostringstream out;
    for (std::size_t i = 0; i < ranked.size() && i < 3; ++i) {
        out << (i ? ", " : "") << ranked[i].second.first << ' ' << ranked[i].first << " near x "
            << static_cast<int>((static_cast<float>(ranked[i].second.second) + 0.5f) * DeathCell);
    }
    return out.str();
}

void PrintDetails(const route::StageReport& r) {
    char won[64] = "does not win as written";
    if (r.demoWonFrame >= 0) {
        std::snprintf(won, sizeof won, "wins at %.2f s", static_cast<double>(r.demoWonFrame) / 60.0);
    }
    std::printf("%s: %zu inputs; the demo %s; %d of %d copies at ±%d win (%.2f), %.1f s\n", r.scene.c_str(),
                r.inputs, won, r.wins, r.copies, r.jitter, r.WinFraction(), r.seconds);
    for (const route::Loss& l : r.losses) {
        std::printf("  lost copy: %-6s at frame %6lld (%.1f s)  x %6.1f  y %5.1f\n", l.kind.c_str(),
                    static_cast<long long>(l.frame), static_cast<double>(l.frame) / 60.0,
                    static_cast<double>(l.x), static_cast<double>(l.y));
    }
    if (r.singleShift > 0) {
        std::printf("  moved alone: %d of %zu inputs lose at ±1, %d at ±2, %d at ±3\n", r.CriticalAt(1),
                    r.inputs, r.CriticalAt(2), r.CriticalAt(3));
        int shown = 0;
        for (const route::CriticalInput& c : r.critical) {
            if (++shown > MaxCriticalShown) {
                std::printf("  ... %zu more\n", r.critical.size() - MaxCriticalShown);
                break;
            }
            std::string shifts;
            for (int s : c.losingShifts) {
                shifts += (s > 0 ? " +" : " ") + std::to_string(s);
            }
            std::printf("  critical: frame %6lld  %-26s x %6.1f y %5.1f  tolerates ±%d, loses at%s\n",
                        static_cast<long long>(c.frame), c.what.c_str(), static_cast<double>(c.x),
                        static_cast<double>(c.y), c.tolerance, shifts.c_str());
        }
    }
}

// Measures each stage in a process of its own, `jobs` at a time; the parent never builds an engine.
std::vector<route::StageReport> MeasureAll(const std::vector<Stage>& stages,
                                           route::ForgivenessOptions options, int jobs) {
    options.jobs = 1;
    struct Child {
        pid_t pid;
        int fd;
        std::size_t stage;
        std::string text;
    };
    std::vector<route::StageReport> reports(stages.size());
    std::vector<Child> running;
    std::size_t next = 0;
    while (next < stages.size() || !running.empty()) {
        while (next < stages.size() && static_cast<int>(running.size()) < jobs) {
            int fds[2];
            if (::pipe(fds) != 0) {
                throw std::runtime_error("cannot make a pipe");
            }
            std::fflush(stdout);
            pid_t pid = ::fork();
            if (pid < 0) {
                throw std::runtime_error("cannot start a process");
            }
            if (pid == 0) {
                ::close(fds[0]);
                int status = 0;
                try {
                    std::string out = MeasureStage(stages[next], options).Encode();
                    for (std::size_t done = 0; done < out.size();) {
                        ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
                        if (n < 0 && errno == EINTR) {
                            continue;
                        }
                        if (n <= 0) {
                            break;
                        }
                        done += static_cast<std::size_t>(n);
                    }
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "fernhop_jitter: %s: %s\n", stages[next].setup.scene.c_str(),
                                 e.what());
                    status = 2;
                }
                ::_exit(status);
            }
            ::close(fds[1]);
            running.push_back({pid, fds[0], next++, {}});
        }
        std::vector<pollfd> polls;
        for (const Child& c : running) {
            polls.push_back({c.fd, POLLIN, 0});
        }
        if (::poll(polls.data(), polls.size(), -1) < 0 && errno != EINTR) {
            throw std::runtime_error("waiting for the measurements failed");
        }
        for (std::size_t i = polls.size(); i-- > 0;) {
            if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                continue;
            }
            Child& c = running[i];
            char buffer[4096];
            ssize_t n = ::read(c.fd, buffer, sizeof buffer);
            if (n > 0) {
                c.text.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            ::close(c.fd);
            int status = 0;
            ::waitpid(c.pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || c.text.empty()) {
                throw std::runtime_error("measuring " + stages[c.stage].setup.scene + " failed");
            }
            reports[c.stage] = route::StageReport::Decode(c.text);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return reports;
}

std::string StageLabel(const route::StageReport& r) {
    return r.number < 0 ? "Boss " + std::to_string(-r.number) : std::to_string(r.number);
}

void PrintTable(const std::vector<route::StageReport>& reports, int jitter) {
    std::printf("%-11s %5s %6s %7s %7s %6s  %-9s  %s\n", "stage", "world", "inputs", "demo s", "wins",
                ("±" + std::to_string(jitter)).c_str(), "alone±1/2/3", "first harm of the lost copies");
    for (const route::StageReport& r : reports) {
        std::string alone = r.singleShift > 0
                                ? std::to_string(r.CriticalAt(1)) + "/" + std::to_string(r.CriticalAt(2)) +
                                      "/" + std::to_string(r.CriticalAt(3))
                                : "-";
        std::printf("%-11s %5d %6zu %7.1f %3d/%-3d %6.2f  %-11s  %s\n", r.scene.c_str(), r.World(), r.inputs,
                    r.demoWonFrame >= 0 ? static_cast<double>(r.demoWonFrame) / 60.0 : -1.0, r.wins, r.copies,
                    r.WinFraction(), alone.c_str(), LossSummary(r).c_str());
    }
    std::map<int, std::vector<double>> worlds;
    for (const route::StageReport& r : reports) {
        if (r.number > 0) {
            worlds[r.World()].push_back(r.WinFraction());
        }
    }
    for (const auto& [world, fractions] : worlds) {
        std::printf("world %d: median %.2f over %zu levels", world,
                    route::ForgivenessFloors::Median(fractions), fractions.size());
        for (const route::StageReport& r : reports) {
            if (r.number < 0 && r.World() == world) {
                std::printf("; %s %.2f", r.scene.c_str(), r.WinFraction());
            }
        }
        std::printf("\n");
    }
}

std::vector<std::string> SplitCells(const std::string& row) {
    std::vector<std::string> cells;
    std::size_t start = row.find('|');
    while (start != std::string::npos) {
        std::size_t end = row.find('|', start + 1);
        if (end == std::string::npos) {
            break;
        }
        std::string cell = row.substr(start + 1, end - start - 1);
        const auto first = cell.find_first_not_of(' ');
        const auto last = cell.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
        start = end;
    }
    return cells;
}

std::string JoinCells(const std::vector<std::string>& cells) {
    std::string row = "|";
    for (const std::string& c : cells) {
        row += " " + c + " |";
    }
    return row;
}

// Puts the win fractions into the levels page's table, in a column beside the demo lengths; stages
// not measured keep what the column says.
bool WriteReadme(const std::filesystem::path& path, const std::vector<route::StageReport>& reports) {
    const std::string column = "Forgiving (±3)";
    auto text = ReadFile(path);
    if (!text) {
        std::fprintf(stderr, "fernhop_jitter: cannot read %s\n", path.string().c_str());
        return false;
    }
    std::map<std::string, double> fractions;
    for (const route::StageReport& r : reports) {
        fractions[StageLabel(r)] = r.WinFraction();
    }
    std::istringstream in(*text);
    std::ostringstream out;
    int at = -1;        // the column's index in the table being read
    bool added = false; // the column is new in this table
    bool found = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("|", 0) != 0) {
            at = -1;
            out << line << '\n';
            continue;
        }
        std::vector<std::string> cells = SplitCells(line);
        if (at < 0 && !cells.empty() && cells[0] == "Level") {
            auto demo = std::find(cells.begin(), cells.end(), "Demo (s)");
            auto own = std::find(cells.begin(), cells.end(), column);
            if (demo == cells.end()) {
                out << line << '\n';
                continue;
            }
            found = true;
            added = own == cells.end();
            at = static_cast<int>(added ? demo - cells.begin() + 1 : own - cells.begin());
            if (added) {
                cells.insert(cells.begin() + at, column);
            }
        } else if (at >= 0 && !cells.empty() && cells[0].find_first_not_of("-: ") == std::string::npos) {
            if (added) {
                line += "---|";
            }
            out << line << '\n';
            continue;
        } else if (at >= 0 && static_cast<int>(cells.size()) >= at) {
            if (added) {
                cells.insert(cells.begin() + at, "—");
            }
            if (auto f = fractions.find(cells[0]); f != fractions.end()) {
                char value[16];
                std::snprintf(value, sizeof value, "%.2f", f->second);
                cells[static_cast<std::size_t>(at)] = value;
            }
        } else {
            out << line << '\n';
            continue;
        }
        out << JoinCells(cells) << '\n';
    }
    if (!found) {
        std::fprintf(stderr, "fernhop_jitter: %s has no table with a \"Demo (s)\" column\n",
                     path.string().c_str());
        return false;
    }
    std::ofstream file(path, std::ios::binary);
    file << out.str();
    return static_cast<bool>(file);
}

// Writes the polished demo to `out`; 0 when written, 2 when the demo cannot be polished.
int PolishStage(const Stage& stage, const route::PolishOptions& options, int jobs, const std::string& out) {
    auto text = ReadFile(stage.demo);
    if (!text) {
        throw std::runtime_error("cannot read " + stage.demo.string());
    }
    route::WorkerPool workers(stage.setup, jobs);
    const route::PolishResult result = route::DemoPolish::Polish(
        stage.setup, *text, stage.demo.string(), options, workers, [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        });
    std::ofstream file(out, std::ios::binary);
    file << result.text;
    if (!file) {
        std::cerr << "fernhop_jitter: cannot write " << out << "\n";
        return 2;
    }
    std::printf("%s: %d of %d jittered copies win (%d as written), %d inputs moved; written to %s\n",
                stage.setup.scene.c_str(), result.winsAfter, result.scoringCopies, result.winsBefore,
                result.inputsMoved, out.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Stage one;
    route::ForgivenessOptions options;
    options.copies = DefaultCopies;
    options.jitter = DefaultJitter;
    options.jobs = DefaultJobs;
    std::optional<int> singles;
    std::optional<int> number;
    bool all = false;
    bool checkFloors = false;
    bool verbose = false;
    std::string readme;
    std::string polishOut;
    route::PolishOptions polish;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        bool ok = true;
        if (a == "--all") {
            all = true;
            continue;
        }
        if (a == "--check-floors") {
            checkFloors = true;
            continue;
        }
        if (a == "--verbose") {
            verbose = true;
            continue;
        }
        if (a == "--help" || a == "-h") {
            std::cout << Usage;
            return 0;
        }
        if (i + 1 >= args.size()) {
            ok = false;
        } else {
            v = args[++i];
        }
        if (!ok) {
        } else if (a == "--scene") {
            one.setup.scene = v;
        } else if (a == "--demo") {
            one.demo = v;
        } else if (a == "--level") {
            one.setup.file = v;
        } else if (a == "--number") {
            int n = 0;
            ok = route::ToolArgs::ParseNumber(v, n) && n != 0;
            number = n;
        } else if (a == "--copies") {
            ok = route::ToolArgs::ParseNumber(v, options.copies) && options.copies >= 0 &&
                 options.copies <= 100000;
        } else if (a == "--jitter") {
            ok = route::ToolArgs::ParseNumber(v, options.jitter) && options.jitter >= 0 &&
                 options.jitter <= 600;
        } else if (a == "--seed") {
            ok = route::ToolArgs::ParseNumber(v, options.seed);
        } else if (a == "--singles") {
            int k = 0;
            ok = route::ToolArgs::ParseNumber(v, k) && k >= 0 && k <= 60;
            singles = k;
        } else if (a == "--jobs") {
            ok = route::ToolArgs::ParseNumber(v, options.jobs) && options.jobs > 0 && options.jobs <= 64;
        } else if (a == "--write-readme") {
            readme = v;
        } else if (a == "--polish") {
            polishOut = v;
        } else if (a == "--window") {
            ok = route::ToolArgs::ParseNumber(v, polish.window) && polish.window > 0 && polish.window <= 60;
        } else if (a == "--passes") {
            ok = route::ToolArgs::ParseNumber(v, polish.passes) && polish.passes > 0 && polish.passes <= 20;
        } else {
            std::cerr << "fernhop_jitter: unknown option " << a << "\n" << Usage;
            return 2;
        }
        if (!ok) {
            std::cerr << "fernhop_jitter: " << a << " needs a valid value\n";
            return 2;
        }
    }
    if (all == !one.setup.scene.empty()) {
        std::cerr << Usage;
        return 2;
    }
    options.singleShift = singles.value_or(all ? 0 : DefaultShift);
    if (!polishOut.empty() && all) {
        std::cerr << "fernhop_jitter: --polish takes one --scene\n";
        return 2;
    }

    try {
        std::vector<route::StageReport> reports;
        if (all) {
            reports = MeasureAll(ShippedStages(), options, options.jobs);
            if (verbose) {
                for (const route::StageReport& r : reports) {
                    PrintDetails(r);
                }
            }
            PrintTable(reports, options.jitter);
        } else {
            one.setup.number = number ? *number : route::ToolArgs::LevelNumberOf(one.setup.scene).value_or(0);
            if (one.demo.empty()) {
                one.demo = engine::EngineOptions::SourceAssets() / "demos" / (one.setup.scene + ".input");
            }
            if (!polishOut.empty()) {
                polish.jitter = options.jitter;
                polish.copies = options.copies;
                polish.seed = options.seed;
                return PolishStage(one, polish, options.jobs, polishOut);
            }
            reports.push_back(MeasureStage(one, options));
            PrintDetails(reports.back());
        }
        if (!readme.empty() && !WriteReadme(readme, reports)) {
            return 2;
        }
        if (checkFloors) {
            auto failures = route::ForgivenessFloors::Check(reports, route::ForgivenessFloors::Shipped());
            for (const std::string& f : failures) {
                std::printf("below the floor: %s\n", f.c_str());
            }
            if (!failures.empty()) {
                return 1;
            }
            std::printf("every floor holds\n");
        }
        return 0;
    } catch (const engine::InputScriptError& e) {
        std::cerr << "fernhop_jitter: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "fernhop_jitter: " << e.what() << "\n";
        return 2;
    }
}
