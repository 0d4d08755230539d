#include "quotes/field_layout.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "quotes/ascii_case.h"
#include "quotes/mbf.h"
#include "quotes/quote_file.h"

namespace {

// .DOP lines are read in pieces of at most this many characters.
constexpr int kDopLineBuffer = 300;

void Apply(const FixedRecordLayout& fixed, FieldLayout& layout) {
    for (int i = 0; i < fixed.fieldCount; ++i) {
        layout.entries[fixed.roles[static_cast<std::size_t>(i)]].position =
            static_cast<std::int16_t>(i + 1);
    }
}

// The leading integer of a .DOP part ("%d" style), saturated to 16 bits.
std::int16_t LeadingInteger(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    errno = 0;
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT16_MAX) {
        return INT16_MAX;
    }
    if (value < INT16_MIN) {
        return INT16_MIN;
    }
    return static_cast<std::int16_t>(value);
}

// 20-byte records come in two shapes; the oldest data record tells which. Field 5 is the close
// in the open-bearing shape, so it stays within twice the open (field 2); as a volume it is
// usually far larger, and 0 when unknown. An intraday record holds a TIME field more, second.
QuoteStatus DecideTwentyByteLayout(const std::string& dopPath, FieldLayout& layout,
                                   int timeFields) {
    const std::size_t slash = dopPath.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : dopPath.substr(0, slash + 1);
    std::string name = dopPath.substr(directory.size());
    if (name.size() < 2) {
        return kQuoteNoFieldLayout;
    }
    name.replace(name.size() - 2, 2, "AT");
    QuoteFile file = OpenQuoteFileNoCase(directory, name);
    if (!file) {
        return kQuoteNoFieldLayout;
    }
    // A file without a whole data record leaves the record zero: the volume shape, and the read
    // that follows finds no rows anyway.
    const int recordLength = kTwentyByteRecord + kFieldSize * timeFields;
    unsigned char records[2][kTwentyByteRecord + kFieldSize] = {};
    if (std::fread(records[0], static_cast<std::size_t>(recordLength), 1, file.get()) < 1 ||
        std::fread(records[1], static_cast<std::size_t>(recordLength), 1, file.get()) < 1) {
        std::memset(records[1], 0, sizeof records[1]);
    }
    const unsigned char* oldest = records[1];
    auto field = [oldest, timeFields](int position) {
        return MbfBytesToFloat(oldest + kFieldSize * (position - 1 + timeFields));
    };
    const float field2 = field(kTwentyByteOpenField);
    const float field5 = field(kTwentyByteCloseOrVolumeField);
    Apply(field5 == 0.0f || field5 > 2.0f * field2 ? kTwentyByteWithVolume : kTwentyByteWithOpen,
          layout);
    return kQuoteOk;
}

}  // namespace

void ParseFieldLayoutLine(const char* line, FieldLayout& layout, int& nextPosition) {
    if (line[0] != '"') {
        return;
    }
    char copy[kDopLineBuffer];
    std::strncpy(copy, line, sizeof copy - 1);
    copy[sizeof copy - 1] = '\0';
    // Parts are split at commas, adjacent commas merging into one.
    char* state = nullptr;
    const char* name = strtok_r(copy, ",", &state);
    const char* first = strtok_r(nullptr, ",", &state);
    const char* second = strtok_r(nullptr, ",", &state);
    if (name == nullptr) {
        return;
    }
    ++name;  // the opening double quote
    for (int role = 0; role < kFieldRoleCount; ++role) {
        const char* roleName = kFieldRoleNames[static_cast<std::size_t>(role)];
        if (StartsWithIgnoringAsciiCase(name, roleName)) {
            FieldLayout::Entry& entry = layout.entries[static_cast<std::size_t>(role)];
            entry.position = static_cast<std::int16_t>(nextPosition);
            entry.firstNumber = LeadingInteger(first);
            entry.secondNumber = LeadingInteger(second);
            if (nextPosition < INT16_MAX) {
                ++nextPosition;
            }
            return;
        }
    }
}

QuoteStatus ReadFieldLayout(const std::string& dopPath, FieldLayout& layout, int recordLength) {
    return ReadFieldLayout(dopPath, layout, recordLength, kPeriodDaily);
}

QuoteStatus ReadFieldLayout(const std::string& dopPath, FieldLayout& layout, int recordLength,
                            char period) {
    layout = FieldLayout{};
    if (QuoteFile file = OpenQuoteFile(dopPath)) {
        char line[kDopLineBuffer];
        int nextPosition = 1;
        while (std::fgets(line, sizeof line, file.get()) != nullptr) {
            ParseFieldLayoutLine(line, layout, nextPosition);
        }
        return kQuoteOk;
    }
    const int timeFields = period == kPeriodIntraday ? 1 : 0;
    const int dailyLength = recordLength - kFieldSize * timeFields;
    QuoteStatus status = kQuoteNoFieldLayout;
    if (dailyLength == kTwentyByteRecord) {
        status = DecideTwentyByteLayout(dopPath, layout, timeFields);
    }
    for (const FixedRecordLayout& fixed : kFixedRecordLayouts) {
        if (fixed.recordLength == dailyLength) {
            Apply(fixed, layout);
            status = kQuoteOk;
        }
    }
    if (status == kQuoteOk && timeFields != 0) {
        for (FieldLayout::Entry& entry : layout.entries) {
            if (entry.position >= kIntradayTimePosition) {
                ++entry.position;
            }
        }
        layout.entries[kTimeField].position = kIntradayTimePosition;
    }
    return status;
}

FieldLayout LayoutFromFieldSet(unsigned fieldSet) {
    // The fields present, in the order they are stored, with the bit of each.
    constexpr struct {
        FieldRole role;
        unsigned bit;
    } kStoredOrder[] = {
        {kDateField, kFieldSetDate},     {kTimeField, kFieldSetTime},
        {kOpenField, kFieldSetOpen},     {kHighField, kFieldSetHigh},
        {kLowField, kFieldSetLow},       {kCloseField, kFieldSetClose},
        {kVolumeField, kFieldSetVolume}, {kOpenInterestField, kFieldSetOpenInterest}};
    FieldLayout layout;
    std::int16_t position = 1;
    for (const auto& field : kStoredOrder) {
        if ((fieldSet & field.bit) != 0) {
            layout.entries[field.role].position = position++;
        }
    }
    return layout;
}
