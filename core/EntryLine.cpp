#include "core/EntryLine.h"

#include <string>

#include "core/State.h"
#include "platform/SysUtils.h"

namespace {

bool HasControlByte(const std::string& text) {
    for (unsigned char b : text)
        if (b < 0x20 || b == 0x7F) return true;
    return false;
}

}  // namespace

AnsiString RefuseEntryTexts(const AnsiString& name, const AnsiString& option, const AnsiString& duration) {
    struct Box {
        const AnsiString& text;
        const char* label;
    };
    const Box boxes[3] = {{name, "名称"}, {option, "定期オプション"}, {duration, "連続指定/分"}};
    for (const Box& box : boxes) {
        // A comma is never the second byte of a CP932 character, so a byte
        // search finds only real commas.
        if (box.text.str().find(',') != std::string::npos)
            return AnsiString(box.label) + "に「,」（カンマ）は使えません。データの区切りと区別できなくなります。";
        if (HasControlByte(box.text.str())) return AnsiString(box.label) + "に改行や制御文字は使えません。";
    }
    const int length = kEntryLineFixedBytes + name.Length() + option.Length() + duration.Length();
    if (length > kEntryLineMaxBytes)
        return "名称が長すぎます。1件のデータは" + IntToStr(kEntryLineMaxBytes) + "バイトまでです（いまは" +
               IntToStr(length) + "バイト）。";
    return AnsiString();
}

AnsiString BuildEntryLine(const AnsiString& dateText, const AnsiString& timeText, const AnsiString& name,
                          const AnsiString& option, const AnsiString& duration) {
    return dateText + "," + timeText + "," + name + "," + option + "," + duration;
}

AnsiString UnstorableCharacterMessage(const AnsiString& boxName, const AnsiString& character) {
    return boxName + "の文字 " + character +
           " はデータファイルに保存できません（シフトJISにない文字です）。別の文字に置き換えてください。";
}

AnsiString TableFullMessage() {
    return "データが一杯です（" + IntToStr(MainWindowState::kCapacity) +
           "件）。イベントを削除してから追加してください。";
}
