#include "batch/StudyJson.h"
#include "resources/StringTable.h"

#include <set>
#include <utility>
#include <vector>

namespace keldan::batch {
namespace {

using json = nlohmann::json;
using Event = json::parse_event_t;

// Nesting of a list of variants: list, variant, group, value. Deeper than this nothing is read.
constexpr int kListValueDepth = 3;
constexpr int kMaxNesting = 64;
// A group has at most 18 keys; more can only be unknown names, refused anyway.
constexpr std::size_t kMaxKeys = 64;

class Guard {
  public:
    explicit Guard(const std::function<void(const json&, std::size_t)>& listItem)
        : listItem_(listItem) {}

    bool operator()(int depth, Event event, json& parsed) {
        switch (event) {
            case Event::object_start:
            case Event::array_start:
                return open(depth, event == Event::array_start);
            case Event::key:
                return key(parsed.get_ref<const std::string&>());
            case Event::value:
                return value(depth, parsed);
            case Event::object_end:
            case Event::array_end:
                return close(depth, parsed);
        }
        return true;
    }

  private:
    struct Level {
        bool array = false;
        std::size_t items = 0;  // of an array
        std::string key;        // the key being read, of an object
        std::set<std::string> keys;
    };

    bool rootIsList() const { return !levels_.empty() && levels_.front().array; }
    int valueDepth() const { return rootIsList() ? kListValueDepth : kListValueDepth - 1; }

    // Within the tuning's list of attempts: each attempt is an object of the group's own keys,
    // two levels below the group's values.
    bool inAttempts() const {
        const std::size_t group = rootIsList() ? 1 : 0;
        return levels_.size() > group + 1 && !levels_[group].array &&
               levels_[group].key == "tuning" && !levels_[group + 1].array &&
               levels_[group + 1].key == "attempts";
    }
    int keptDepth() const { return valueDepth() + (inAttempts() ? 2 : 0); }

    // Counts an element of the top-level list; the number of the variant is its place.
    void countItem(int depth) {
        if (depth != 1 || !rootIsList()) return;
        if (++levels_.front().items > kMaxStudyVariants)
            throw StudyJsonFault{KELDAN_TR("в списке больше ") + std::to_string(kMaxStudyVariants) +
                                 KELDAN_TR(" вариантов.")};
    }

    bool open(int depth, bool array) {
        countItem(depth);
        if (depth >= kMaxNesting)
            throw StudyJsonFault{KELDAN_TR("вложенность глубже ") + std::to_string(kMaxNesting) +
                                 KELDAN_TR(" уровней.")};
        if (array && depth == 1 && rootIsList()) {
            // A list is no variant: refused at once, before its elements take memory.
            listItem_(json::array(), levels_.front().items);
        }
        Level level;
        level.array = array;
        levels_.push_back(std::move(level));
        return true;
    }

    bool key(const std::string& name) {
        Level& object = levels_.back();
        const int depth = static_cast<int>(levels_.size()) - 1;
        if (depth <= keptDepth() - 1) {
            object.key = name;
            if (!object.keys.insert(name).second)
                throw StudyJsonFault{prefix() + KELDAN_TR("ключ ") + path() +
                                     KELDAN_TR(" повторяется.")};
            if (object.keys.size() > kMaxKeys)
                throw StudyJsonFault{prefix() + KELDAN_TR("больше ") + std::to_string(kMaxKeys) +
                                     KELDAN_TR(" ключей в одной группе (") + path() + ")."};
        }
        return true;
    }

    bool value(int depth, const json& parsed) {
        countItem(depth);
        if (depth == 1 && rootIsList()) {
            listItem_(parsed, levels_.front().items);
            return false;
        }
        return depth <= keptDepth();
    }

    bool close(int depth, const json& parsed) {
        levels_.pop_back();
        if (depth == 1 && rootIsList()) {
            if (parsed.is_object()) listItem_(parsed, levels_.front().items);
            return false;
        }
        return depth <= keptDepth();
    }

    std::string prefix() const {
        return rootIsList() ? KELDAN_TR("вариант ") + std::to_string(levels_.front().items) + ": "
                            : "";
    }

    // The keys from the variant down to the one just read, joined by points.
    std::string path() const {
        std::string p;
        for (std::size_t i = rootIsList() ? 1 : 0; i < levels_.size(); ++i) {
            if (levels_[i].array) continue;
            if (!p.empty()) p += '.';
            p += levels_[i].key;
        }
        return p;
    }

    const std::function<void(const json&, std::size_t)>& listItem_;
    std::vector<Level> levels_;
};

// The number's text from the parser's message: "... number overflow parsing '1e400'".
std::string quotedToken(const std::string& what) {
    const auto first = what.find('\'');
    const auto last = what.rfind('\'');
    if (first == std::string::npos || last <= first) return {};
    return what.substr(first + 1, last - first - 1);
}

}  // namespace

json ParseStudyJson(const std::string& text,
                    const std::function<void(const json&, std::size_t)>& listItem) {
    Guard guard(listItem);
    try {
        return json::parse(text, std::ref(guard));
    } catch (const json::parse_error& e) {
        throw StudyJsonFault{KELDAN_TR("файл не является текстом JSON (байт ") +
                             std::to_string(e.byte) + ")."};
    } catch (const json::out_of_range& e) {
        throw StudyJsonFault{KELDAN_TR("число ") + quotedToken(e.what()) +
                             KELDAN_TR(" вне диапазона чисел.")};
    }
}

}  // namespace keldan::batch
