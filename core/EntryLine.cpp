/*
 * Checks the editor's texts, builds the line that stores an entry and words the messages for what
 * cannot be stored. RefuseEntryTexts judges the three free texts, and BuildEntryLine joins them
 * with the date and time texts without checking anything itself. The check therefore has to come
 * before the join. Lengths are counted in bytes, not characters.
 */
#include "core/EntryLine.h"

#include <cstdio>
#include <string>

#include "core/State.h"
#include "platform/SysUtils.h"

namespace {

bool HasControlByte(const std::string& text) {
    // Unsigned, because CP932 bytes from 0x80 up would be negative in a signed char and pass for
    // control bytes.
    for (unsigned char b : text)
        if (b < 0x20 || b == 0x7F) return true;
    return false;
}

}  // namespace

AnsiString RefuseEntryTexts(const AnsiString& name, const AnsiString& option, const AnsiString& duration,
                            NameOrigin nameOrigin) {
    struct Box {
        const AnsiString& text;
        const char* label;
        bool typed;
    };
    const Box boxes[3] = {{name, "名称", nameOrigin == NameOrigin::Typed},
                          {option, "定期オプション", true},
                          {duration, "連続指定/分", true}};
    // The first box at fault gives the message, in the order name, option, duration; the length is
    // looked at only after all three.
    for (const Box& box : boxes) {
        if (!box.typed) continue;
        // A comma is never the second byte of a CP932 character, so a byte
        // search finds only real commas.
        if (box.text.str().find(',') != std::string::npos)
            return AnsiString(box.label) + "に「,」（カンマ）は使えません。データの区切りと区別できなくなります。";
        if (HasControlByte(box.text.str())) return AnsiString(box.label) + "に改行や制御文字は使えません。";
    }
    // Full boxes just fit: 22 + 214 + 8 + 11 = 255 bytes, which is still accepted.
    const int length = kEntryLineFixedBytes + name.Length() + option.Length() + duration.Length();
    if (length > kEntryLineMaxBytes)
        return "名称が長すぎます。1件のデータは" + IntToStr(kEntryLineMaxBytes) + "バイトまでです（いまは" +
               IntToStr(length) + "バイト）。";
    return AnsiString();
}

AnsiString EntryDateText(TDateTime date) { return FormatDateTime(kEntryDatePattern, date); }

AnsiString EntryTimeText(TDateTime time) { return FormatDateTime(kEntryTimePattern, time); }

AnsiString BuildEntryLine(const AnsiString& dateText, const AnsiString& timeText, const AnsiString& name,
                          const AnsiString& option, const AnsiString& duration) {
    return dateText + "," + timeText + "," + name + "," + option + "," + duration;
}

AnsiString OptionText(char option) { return option ? AnsiString(std::string(1, option)) : AnsiString(); }

AnsiString OptionCellText(const AnsiString& option, const AnsiString& duration) { return option + "," + duration; }

namespace {

// Characters that CP932 holds only as a look-alike reading back as another
// character, and the character to type instead.
struct LookAlike {
    char32_t typed;
    const char* instead;  // CP932
};
const LookAlike kLookAlikes[] = {
    {0x00A5, "全角の「￥」"},  // ¥
    {0x203E, "全角の「￣」"},  // ‾
    {0x2014, "「―」"},         // —
    {0x301C, "全角の「～」"},  // 〜
    {0x2212, "全角の「－」"},  // −
    {0x2016, "「∥」"},         // ‖
    {0x00A2, "全角の「￠」"},  // ¢
    {0x00A3, "全角の「￡」"},  // £
    {0x00AC, "全角の「￢」"},  // ¬
};

}  // namespace

AnsiString UnstorableCharacterMessage(const AnsiString& boxName, char32_t character) {
    char codePoint[16];
    // Four digits are the minimum, not the limit: U+00A5 is padded, U+1F600 keeps its five. Even
    // eight digits fit the 16 bytes.
    std::snprintf(codePoint, sizeof codePoint, "U+%04X", static_cast<unsigned>(character));
    AnsiString instead = "別の文字";
    // A character outside the table keeps the general wording set above; U+2212, for one, gets the
    // full-width minus as its replacement.
    for (const LookAlike& l : kLookAlikes)
        if (l.typed == character) instead = l.instead;
    return boxName + "の文字 " + codePoint + " はデータファイルに保存できません（シフトJISにない文字です）。" +
           instead + "に置き換えてください。";
}

AnsiString TableFullMessage() {
    return "データが一杯です（" + IntToStr(MainWindowState::kCapacity) +
           "件）。イベントを削除してから追加してください。";
}
