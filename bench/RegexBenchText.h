// The English-like prose that the regular-expression benchmarks search: bench/regex_bench.cpp over
// 50 MiB, bench/regex_units.cpp over its first 3 MB in UTF-16 and in its names. One generator, so that
// every search of the benchmarks reads the same text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

namespace rs::bench {

// Sentences of common words, now and then a name followed by a comma and another name, and numbers of
// one to six digits; no underscore, so that every engine's "\b" sees the same word characters. The
// 64-bit LCG (Knuth's MMIX constants, output bits 33 and up) makes the text the same on every machine.
inline std::string MakeRegexText(size_t size)
{
    static const char* const kWords[] = { "the", "of", "and", "a", "to", "in", "is", "was", "that", "he", "for", "it",
        "with", "as", "his", "on", "be", "at", "by", "had", "not", "are", "but", "from", "or", "have", "an", "they",
        "which", "one", "you", "were", "her", "all", "she", "there", "would", "their", "we", "him", "been", "has",
        "when", "who", "will", "more", "no", "if", "out", "so", "said", "what", "up", "its", "about", "into", "than",
        "them", "can", "only", "other", "new", "some", "could", "time", "these", "two", "may", "then", "do", "first",
        "any", "my", "now", "such", "like", "our", "over", "man", "me", "even", "most", "made", "after", "also", "did",
        "many", "before", "must", "through", "back", "years", "where", "much", "your", "way", "well", "down", "should",
        "because", "each", "just", "those", "people", "how", "too", "little", "state", "good", "very", "make", "world",
        "still", "own", "see", "men", "work", "long", "get", "here", "between", "both", "life", "being", "under",
        "never", "day", "same", "another", "know", "while", "last", "might", "us", "great", "old", "year", "off",
        "come", "since", "against", "go", "came", "right", "used", "take", "three", "morning", "evening", "looking",
        "walking", "something", "nothing", "reading", "thinking", "waiting", "during" };
    static const char* const kNames[]
        = { "Holmes", "Watson", "Lestrade", "Hudson", "Moriarty", "Adler", "Baker", "London", "Gregson", "Mycroft" };
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    auto next = [&state]() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 33;
    };
    std::string text;
    text.reserve(size + 256);
    size_t lineLength = 0;
    while (text.size() < size) {
        const size_t words = 5 + next() % 14;
        for (size_t i = 0; i < words; ++i) {
            std::string word;
            const uint64_t kind = next() % 100;
            if (kind < 3) {
                word = kNames[next() % std::size(kNames)];
                if (next() % 3 == 0)
                    word += std::string(", ") + kNames[next() % std::size(kNames)];
            } else if (kind < 8) {
                const size_t digits = 1 + next() % 6;
                for (size_t d = 0; d < digits; ++d)
                    word += char('0' + next() % 10);
            } else {
                word = kWords[next() % std::size(kWords)];
                if (i == 0)
                    word[0] = char(word[0] - 'a' + 'A');
            }
            if (i > 0) {
                if (lineLength + word.size() > 72) {
                    text += '\n';
                    lineLength = 0;
                } else {
                    text += ' ';
                    ++lineLength;
                }
            }
            text += word;
            lineLength += word.size();
        }
        text += (next() % 5 == 0) ? "? " : ". ";
        lineLength += 2;
    }
    text.resize(size);
    return text;
}

} // namespace rs::bench
