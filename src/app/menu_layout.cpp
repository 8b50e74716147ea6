/*
 * Describes the menu bar and the tool buttons as static tables, and derives a tool button's
 * display name from them. Menus are MenuEntry trees made once through the small item, separator
 * and submenu helpers; buttons are placed by row and left offset in twips. A button's name comes
 * from kOwnNames first, otherwise from the caption of the menu item its command-table row names,
 * with the access key removed, so a button and its menu item share one caption.
 */
#include "app/menu_layout.h"

#include "app/command_table.h"

#include <QRegularExpression>
#include <cstring>

namespace mh
{

namespace
{
// A leaf entry; the shortcut string uses QKeySequence's text form, and the "" default means no
// key.
MenuEntry item(const char* name, const char* caption, const char* shortcut = "")
{
    return MenuEntry{name, caption, shortcut, {}};
}

// A default-constructed entry stands for a separator line.
MenuEntry separator()
{
    return MenuEntry{};
}

// A submenu never has a shortcut; its children keep the order given.
MenuEntry submenu(const char* name, const char* caption, std::vector<MenuEntry> children)
{
    return MenuEntry{name, caption, "", std::move(children)};
}

// Depth-first and in layout order: the first entry with the name wins, and unnamed entries are
// skipped before strcmp could see a null pointer. For example "mnuBrowser" is found only after all
// of File and Edit have been searched.
const MenuEntry* findEntry(const std::vector<MenuEntry>& entries, const char* objectName)
{
    for (const MenuEntry& entry : entries) {
        if (entry.objectName && std::strcmp(entry.objectName, objectName) == 0)
            return &entry;
        if (const MenuEntry* found = findEntry(entry.children, objectName))
            return found;
    }
    return nullptr;
}

// "画像(&IP)" reads 画像, "開く(&O)" 開く: the access key and what it marks go.
QString withoutAccessKey(const char* caption)
{
    // The pattern is compiled once, on first use.
    static const QRegularExpression accessKey(QStringLiteral("\\(&[^)]*\\)"));
    QString name = QString::fromUtf8(caption);
    name.remove(accessKey);
    // After the marked key goes, a bare '&' is dropped too and the ends trimmed, so "印刷(&P)..."
    // reads "印刷...".
    name.remove(QLatin1Char('&'));
    return name.trimmed();
}

// Buttons whose command has no menu item.
struct OwnName {
    const char* objectName;
    const char* name;
};
constexpr OwnName kOwnNames[] = {
    {"infoCmd", "HTML文章の情報"},
    {"bldCmd", "太字"},
    {"itlCmd", "斜体"},
    {"undCmd", "下線"},
    {"strCmd", "取り消し線"},
    {"FontOption", "フォント"},
    {"LeftDiv", "左揃え"},
    {"CenterDiv", "中央揃え"},
    {"RightDiv", "右揃え"},
};
} // namespace

const std::vector<MenuEntry>& menuBarLayout()
{
    // Built on first call and kept; the window, findEntry and toolButtonName all read this one
    // copy. Alternative keys are separated by "; ", with the first shown in the menu.
    static const std::vector<MenuEntry> layout = {
        submenu(
            "mnuFile", "ファイル(&F)",
            {item("mnuFileNew", "新規作成(&N)", "Ctrl+N"),
             item("mnuFileOpen", "開く(&O)", "Ctrl+O"),
             item("mnuFileSave", "上書き保存(&S)", "Ctrl+S"),
             item("mnuFileSaveAs", "名前をつけて保存(&A)", "Ctrl+A"),
             submenu("mnuEncoding", "文字コード(&E)",
                     {item("mnuEncodingShiftJis", "Shift_JIS(&S)"),
                      item("mnuEncodingUtf8", "UTF-8(&U)"), item("mnuEncodingEucJp", "EUC-JP(&E)"),
                      separator(), item("mnuLineEndingCrLf", "改行 CRLF(&C)"),
                      item("mnuLineEndingLf", "改行 LF(&L)"),
                      item("mnuLineEndingCr", "改行 CR(&R)"), separator(),
                      item("mnuEncodingUtf16Le", "UTF-16LE(&1)"),
                      item("mnuEncodingUtf16Be", "UTF-16BE(&2)"),
                      item("mnuEncodingIso2022Jp", "ISO-2022-JP(&J)")}),
             separator(),
             submenu("mnuFileRecent", "最近使ったファイル(&R)",
                     {separator(), item("mnuRecentClear", "一覧を消去(&C)")}),
             separator(), item("mnuFilePrint", "印刷(&P)...", "Ctrl+P"),
             item("mnuFilePrintPreview", "印刷プレビュー(&V)"), separator(),
             item("mnuFileExit", "終了(&X)", "Alt+Backspace")}),
        submenu("mnuEdit", "編集(&E)",
                {item("mnuEditCut", "切り取り(&X)"), item("mnuEditCopy", "コピー(&C)"),
                 item("mnuEditPaste", "貼り付け(&P)"), separator(),
                 item("mnuSelAll", "すべて選択(&A)"), separator(),
                 item("mnuFind", "検索(&F)...", "Ctrl+F"),
                 item("mnuFindNext", "次を検索(&N)", "F3"),
                 item("mnuFindPrevious", "前を検索(&V)", "Shift+F3"),
                 item("mnuReplace", "置換(&R)...", "Ctrl+H"),
                 item("mnuGoToLine", "行へ移動(&G)...", "Ctrl+G"), separator(),
                 item("mnuEditUndo", "元に戻す(&U)", "Ctrl+Z"),
                 item("mnuEditRedo", "やり直し(&D)", "Ctrl+Y; Ctrl+Shift+Z"), separator(),
                 item("mnuFindInFolder", "フォルダー内を検索(&I)...", "Ctrl+Shift+F")}),
        submenu("mnuHyoji", "表示(&V)",
                {item("mnuBrowser", "ブラウザで観覧(&B)"), separator(),
                 item("mnuLineNumbers", "行番号(&L)"), item("mnuWordWrap", "折り返し(&W)"),
                 separator(), item("mnuZoomIn", "拡大(&I)", "Ctrl++; Ctrl+="),
                 item("mnuZoomOut", "縮小(&O)", "Ctrl+-"),
                 item("mnuZoomReset", "標準の大きさ(&Z)", "Ctrl+0"), separator(),
                 item("mnuEditorFont", "エディタのフォント(&F)..."), separator(),
                 item("mnuPreviewPane", "プレビュー(&P)", "F12"),
                 item("mnuPreviewFocus", "プレビューとの間を移動(&M)", "F6; Ctrl+Tab")}),
        submenu("mnuAdd", "追加(&A)",
                {item("mnuImage", "画像(&IP)"), item("mnuLink", "ハイパーリンク(&L)"),
                 item("mnuBgm", "BGM(&B)"), item("mnuLabel", "ラベル(&L)"),
                 item("mnuAlert", "警告(&A)"), item("mnuScript", "スクリプト(&S)"),
                 item("mnuMarquee", "マーキー(&M)"),
                 submenu("mnuForm", "フォーム(&F)",
                         {item("mnuFormArea", "フォームエリア(&F)"), separator(),
                          item("mnuTextBox", "テキストボックス(&T)"),
                          item("mnuRadio", "ラジオボタン(&R)"),
                          item("mnuCheckBox", "チェックボックス(&C)"),
                          item("mnuTextArea", "テキストエリア(&A)"),
                          item("mnuFileSelect", "ファイルの選択ボタン(&F)"),
                          submenu("mnuFormButton", "ボタン(&B)",
                                  {item("mnuSubmit", "送信ボタン(&S)"),
                                   item("mnuReset", "リセットボタン(&R)"),
                                   item("mnuNormButton", "標準ボタン(&N)"),
                                   item("mnuImgButton", "イメージボタン(&I)")})}),
                 separator(), item("mnuIFRAME", "挿入フレーム(&I)"),
                 item("mnuFrame", "分裂フレーム(&F)"), separator(), item("mnuHR", "水平線(&H)"),
                 item("mnuComments", "コメント(&C)")}),
        submenu("mnuShien", "支援(&U)",
                {item("mnuTag", "タグの詳細(&T)"), separator(),
                 item("mnuPartnerTag", "対応するタグへ移動(&M)", "Ctrl+M"),
                 item("mnuCloseTags", "閉じタグを補完(&C)"), separator(),
                 item("mnuCheckHtml", "HTMLの検査(&K)", "F7"),
                 item("mnuNextProblem", "次の問題(&N)", "F8"),
                 item("mnuPreviousProblem", "前の問題(&P)", "Shift+F8"), separator(),
                 item("mnuCheckLinks", "リンクの検査(&L)", "Shift+F7")}),
        submenu("mnuHelp", "ヘルプ(&H)", {item("mnuVersion", "バージョン情報(&V)")}),
    };
    return layout;
}

const std::vector<ToolButtonPlace>& toolButtonLayout()
{
    // Row 0 or 1, then the left edge in twips. Buttons within a group sit 360 twips apart, and a
    // wider step, such as 840 to 1320 between savCmd and cutCmd, starts a new group.
    static const std::vector<ToolButtonPlace> layout = {
        {"newCmd", 0, 120},     {"opeCmd", 0, 480},      {"savCmd", 0, 840},
        {"cutCmd", 0, 1320},    {"copCmd", 0, 1680},     {"PasCmd", 0, 2040},
        {"infoCmd", 0, 2520},   {"frmSet", 0, 3000},     {"TexBox", 0, 3480},
        {"Button", 0, 3840},    {"submit", 0, 4200},     {"reset", 0, 4560},
        {"radio", 0, 4920},     {"check", 0, 5280},      {"Browser", 0, 5760},
        {"bldCmd", 1, 120},     {"itlCmd", 1, 480},      {"undCmd", 1, 840},
        {"strCmd", 1, 1200},    {"FontOption", 1, 1680}, {"LeftDiv", 1, 2160},
        {"CenterDiv", 1, 2520}, {"RightDiv", 1, 2880},   {"Command13", 1, 3360},
        {"Command14", 1, 3840}, {"labelEdit", 1, 4200},  {"iframe", 1, 4680},
        {"fram", 1, 5040},      {"AlertCmd", 1, 5520},
    };
    return layout;
}

// Example: a button whose row names "mnuFileSave" reads 上書き保存, the caption without "(&S)".
QString toolButtonName(const char* objectName)
{
    for (const OwnName& own : kOwnNames) {
        if (std::strcmp(own.objectName, objectName) == 0)
            return QString::fromUtf8(own.name);
    }
    const CommandRow* row = findRowByToolButton(objectName);
    // No row, or a row without a menu item, gives an empty name, which then serves as both the
    // accessible name and the hint.
    if (!row || !row->menuItem)
        return QString();
    const MenuEntry* item = findEntry(menuBarLayout(), row->menuItem);
    return item ? withoutAccessKey(item->caption) : QString();
}

} // namespace mh
