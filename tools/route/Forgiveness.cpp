#include "Forgiveness.hpp"

#include "DemoJitter.hpp"
#include "WorkerPool.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace route {

namespace {

constexpr int LevelsPerWorld = 15; // levels on one world's map page

} // namespace

int StageReport::World() const {
    return number < 0 ? -number : (number - 1) / LevelsPerWorld + 1;
}

int StageReport::CriticalAt(int k) const {
    return static_cast<int>(std::count_if(critical.begin(), critical.end(), [k](const CriticalInput& c) {
        return std::find_if(c.losingShifts.begin(), c.losingShifts.end(),
                            [k](int s) { return std::abs(s) == k; }) != c.losingShifts.end();
    }));
}

std::string StageReport::Encode() const {
    std::ostringstream out;
    out << "stage " << scene << ' ' << number << ' ' << inputs << ' ' << demoWonFrame << ' ' << jitter << ' '
        << copies << ' ' << wins << ' ' << singleShift << ' ' << seconds << '\n';
    for (const Loss& l : losses) {
        out << "loss " << l.kind << ' ' << l.frame << ' ' << l.x << ' ' << l.y << '\n';
    }
    for (const CriticalInput& c : critical) {
        out << "critical " << c.unit << ' ' << c.frame << ' ' << c.x << ' ' << c.y << ' ' << c.tolerance
            << ' ' << c.losingShifts.size();
        for (int s : c.losingShifts) {
            out << ' ' << s;
        }
        out << ' ' << c.what << '\n';
    }
    return out.str();
}

StageReport StageReport::Decode(const std::string& text) {
    StageReport r;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag == "stage") {
            words >> r.scene >> r.number >> r.inputs >> r.demoWonFrame >> r.jitter >> r.copies >> r.wins >>
                r.singleShift >> r.seconds;
        } else if (tag == "loss") {
            Loss l;
            words >> l.kind >> l.frame >> l.x >> l.y;
            r.losses.push_back(l);
        } else if (tag == "critical") {
            CriticalInput c;
            std::size_t count = 0;
            words >> c.unit >> c.frame >> c.x >> c.y >> c.tolerance >> count;
            c.losingShifts.resize(count);
            for (int& s : c.losingShifts) {
                words >> s;
            }
            std::getline(words >> std::ws, c.what);
            r.critical.push_back(c);
        }
    }
    return r;
}

std::uint64_t Forgiveness::StageSeed(std::uint64_t seed, const std::string& scene) {
    std::uint64_t h = 0xcbf29ce484222325ULL; // FNV-1a
    for (unsigned char c : scene) {
        h = (h ^ c) * 0x100000001b3ULL;
    }
    return seed ^ h;
}

Loss Forgiveness::LossOf(const Outcome& outcome) {
    Loss loss;
    if (!outcome.Hurt()) {
        loss.kind = "stuck";
        loss.frame = outcome.last.frame;
        loss.x = outcome.last.x;
        loss.y = outcome.last.y;
        return loss;
    }
    const Sample& s = outcome.hurt;
    loss.kind = s.dead ? "died" : s.over ? "fell" : "hit";
    loss.frame = outcome.hurtFrame;
    loss.x = s.x;
    loss.y = s.y;
    return loss;
}

StageReport Forgiveness::Measure(const LevelSetup& setup, const std::string& demoText,
                                 const std::string& demoName, const ForgivenessOptions& options,
                                 WorkerPool* workers) {
    const auto started = std::chrono::steady_clock::now();
    DemoJitter demo(demoText, demoName);
    std::unique_ptr<WorkerPool> own;
    if (!workers) {
        own = std::make_unique<WorkerPool>(setup, options.jobs); // forks before this process builds an engine
        workers = own.get();
    }
    WorkerPool& pool = *workers;
    StageReport report;
    report.scene = setup.scene;
    report.number = setup.number;
    report.inputs = demo.Units().size();
    report.jitter = options.jitter;
    report.copies = options.copies;
    report.singleShift = options.singleShift;

    Playthrough::Run run;
    run.frames = std::max<std::int64_t>(demo.Script().lastFrame(), 0) + TailFrames;
    run.stopAtHurt = false;
    run.stopAtLoss = true;

    Playthrough level(setup);
    Playthrough::Run traced = run;
    traced.keepSamples = true;
    const Outcome written = level.Play(demoText, traced);
    report.demoWonFrame = written.wonFrame;

    std::vector<std::string> texts;
    std::uint64_t state = StageSeed(options.seed, setup.scene);
    for (int c = 0; c < options.copies; ++c) {
        texts.push_back(demo.Shifted(demo.RandomOffsets(state, options.jitter)));
    }
    std::vector<int> shifts;
    for (int k = 1; k <= options.singleShift; ++k) {
        shifts.push_back(-k);
        shifts.push_back(k);
    }
    for (std::size_t u = 0; u < demo.Units().size(); ++u) {
        for (int shift : shifts) {
            texts.push_back(demo.ShiftedOne(u, shift));
        }
    }
    const std::vector<Outcome> outcomes = pool.PlayAll(texts, run);

    for (int c = 0; c < options.copies; ++c) {
        const Outcome& o = outcomes[static_cast<std::size_t>(c)];
        if (o.Won()) {
            ++report.wins;
        } else {
            report.losses.push_back(LossOf(o));
        }
    }
    std::size_t next = static_cast<std::size_t>(options.copies);
    for (std::size_t u = 0; u < demo.Units().size(); ++u) {
        CriticalInput c;
        c.unit = u;
        c.frame = demo.Units()[u].frame;
        c.what = demo.Units()[u].what;
        c.tolerance = options.singleShift;
        for (int shift : shifts) {
            if (!outcomes[next++].Won()) {
                c.losingShifts.push_back(shift);
                c.tolerance = std::min(c.tolerance, std::abs(shift) - 1);
            }
        }
        if (c.losingShifts.empty()) {
            continue;
        }
        std::sort(c.losingShifts.begin(), c.losingShifts.end());
        const auto at = static_cast<std::size_t>(std::max<std::int64_t>(c.frame - 1, 0));
        if (at < written.samples.size()) {
            c.x = written.samples[at].x;
            c.y = written.samples[at].y;
        }
        report.critical.push_back(std::move(c));
    }
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
}

} // namespace route
