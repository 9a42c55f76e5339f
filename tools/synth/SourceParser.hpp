#pragma once

#include "ClipLibrary.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace synth {

// Reads the text format of assets/audio (see its README) into effect and song definitions. Every fault
// throws ParseError naming the file and line.
class SourceParser {
public:
    // Parses text as if read from fileName and appends its clips to library.
    static void ParseText(std::string_view text, const std::string& fileName, ClipLibrary& library);
    static void ParseFile(const std::string& path, ClipLibrary& library);

private:
    struct Line {
        int number = 0;
        std::vector<std::string> words;
    };

    SourceParser(std::string_view text, std::string fileName);

    void ParseAll(ClipLibrary& library);
    EffectDef ParseEffect(const Line& header);
    SongDef ParseSong(const Line& header);
    Patch ParseInstrument(const Line& header, const SongDef& song);
    PatternDef ParsePattern(const Line& header, const SongDef& song);
    bool ParseLayerWord(const Line& line, std::vector<LayerSettings>& layers);
    void ParseOrder(const Line& line, SongDef& song);
    void CheckSong(const SongDef& song, const Line& endLine);
    const Line& NextLineOf(const Line& header);
    std::string ClipName(const Line& header) const;

    [[noreturn]] void Fail(int lineNumber, const std::string& message) const;
    void ExpectArgs(const Line& line, std::size_t minArgs, std::size_t maxArgs) const;
    double Number(const Line& line, std::size_t word, double minValue, double maxValue) const;
    int Integer(const Line& line, std::size_t word, int minValue, int maxValue) const;
    double Frequency(const Line& line, std::size_t word) const;
    std::vector<StepToken> Steps(const Line& line, const SongDef& song) const;

    std::string file;
    std::vector<Line> lines;
    std::size_t next = 0;
};

} // namespace synth
