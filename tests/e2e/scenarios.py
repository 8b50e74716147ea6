"""End-to-end scenarios: the built editor driven through real X input.

Run one scenario: scenarios.py PROGRAM NAME [SCREENSHOT_DIR]
List the scenarios, one name a line: scenarios.py --list
"""

import os
import re
import sys
import time

import accessibility
from harness import SKIP_CODE, E2EError, E2ESkip, Session, page_bytes, require, wait_for

MAIN = "^Markhollow 5$"
QUESTION = "^Markhollow5$"
BOX = "^Markhollow$"


SPLASH_SIZE = "168x63"  # 2520 x 945 twips


def splash_window(s):
    """The program's visible window of the splash's size, if there is one."""
    out = s.xdotool("search", "--onlyvisible", "--pid", str(s.app.pid), check=False)
    for w in out.split():
        geometry = s.xdotool("getwindowgeometry", w, check=False)
        if f"Geometry: {SPLASH_SIZE}" in geometry:
            return w
    return None


def start_main(s, title=MAIN):
    """The splash first, then the main window once the splash has gone."""
    started = time.monotonic()
    s.start()
    splash = wait_for(lambda: splash_window(s), "the splash")
    window = s.wait_window(title)
    elapsed = time.monotonic() - started
    if elapsed < 1.5:
        raise E2EError(f"the main window came after {elapsed:.1f} s, before the splash's time")
    s.wait_no_window_id(splash)
    s.focus(window)
    return window


DEFAULT_PAGE = ("<HTML>\r\n   <HEAD>\r\n      <TITLE>無題HTML文章</TITLE>\r\n   </HEAD>\r\n"
                "<BODY>\r\n<!--ここから-->\r\n<!--ここまで-->\r\n</BODY>\r\n</HTML>\r\n")


def other_window(s, known, what):
    """Waits for a visible window of the program that is not in known."""
    def find():
        out = s.xdotool("search", "--onlyvisible", "--pid", str(s.app.pid), "--name", ".",
                        check=False)
        fresh = [w for w in out.split() if w and w not in known]
        return fresh[-1] if fresh else None
    return wait_for(find, what)


def save_as_through_the_dialog(s, window, name):
    """Ctrl+A, then the real save dialog: the name typed, Enter."""
    s.focus(window)
    s.key("ctrl+a")
    dialog = other_window(s, {window}, "the save dialog")
    s.focus(dialog)
    s.type(name)
    s.key("Return")
    s.wait_no_window_id(dialog)
    return s.path(name + ".htm")


def twips(value):
    return value // 15


def menu_bar_height(s, window):
    """The tool bar starts below the menu bar, whose height depends on the font."""
    return 23


def menu(s, *keys):
    """Opens a menu by its access key and walks it with the given keys."""
    s.key(keys[0])
    time.sleep(0.3)
    for k in keys[1:]:
        s.key(k)
        time.sleep(0.15)


def start_typing_and_save_as(s, shots):
    """Typing and Enter, then Save As through the real dialog: name.htm in code
    page 932 with <BR> and the break where Enter was pressed; the caption
    becomes the path."""
    window = start_main(s)
    if shots:
        s.screenshot(window, f"{shots}/main-window.png")
    s.type("ab")
    s.key("Return")
    s.type("cd")
    path = save_as_through_the_dialog(s, window, "name")
    expected = page_bytes("ab<BR>\r\ncd" + DEFAULT_PAGE)
    s.wait_file("name.htm", expected)
    wait_for(lambda: s.title(window) == path, f"the caption {path}")
    return window, expected


def menus_by_access_keys(s, shots):
    """A rule, a comment and a form field land at the caret; Ctrl+S rewrites."""
    window = start_main(s)
    save_as_through_the_dialog(s, window, "menus")
    s.wait_file("menus.htm", page_bytes(DEFAULT_PAGE))
    s.focus(window)
    menu(s, "alt+a", "h")                      # 水平線(&H)
    menu(s, "alt+a", "c")                      # コメント(&C)
    menu(s, "alt+a", "f", "t")                 # フォーム(&F) opens, then テキストボックス(&T)
    s.key("ctrl+s")
    inserted = "<HR><!-- --><INPUT TYPE='TEXT' VALUE=''>"
    s.wait_file("menus.htm", page_bytes(inserted + DEFAULT_PAGE))


def dialogs_through_the_keyboard(s, shots):
    """New page, image, hyperlink, then a split frame after Yes."""
    window = start_main(s)
    s.key("ctrl+n")
    question = s.wait_window(QUESTION)
    s.answer(question, "alt+n")
    new_page = s.wait_window("^新規作成$")
    s.focus(new_page)
    if shots:
        s.screenshot(new_page, f"{shots}/new-page.png")
    s.type("Top")
    s.key("Return")
    s.wait_no_window_id(new_page)
    s.focus(window)
    s.key("ctrl+End")

    # Opened from the keyboard, the menu has its first item 画像(&IP) active;
    # its key I is shared with 挿入フレーム(&I), so pressing it would move on.
    menu(s, "alt+a", "Return")
    image = s.wait_window("画像の追加")
    s.focus(image)
    if shots:
        s.screenshot(image, f"{shots}/image-dialog.png")
    s.type("a.gif")
    s.key("Tab", "ctrl+a")
    s.type("2")
    s.key("Tab")
    s.type("logo")
    s.key("Return")
    s.wait_no_window_id(image)

    s.focus(window)
    menu(s, "alt+a", "l", "Return")            # L moves to ハイパーリンク(&L), the first L item
    link = s.wait_window("^ハイパーリンクの追加$")
    s.focus(link)
    s.key("End")
    s.type("x.jp")
    s.key("Return")                             # no default button: Enter does nothing
    time.sleep(0.3)
    if not s.windows("^ハイパーリンクの追加$"):
        raise E2EError("Enter pressed the link dialog's button")
    s.click_at(link, 98 + 38, 130 + 13)         # 作成
    s.wait_no_window_id(link)

    skeleton = ("<HTML>\r\n<HEAD>\r\n<META NAME=GENERATOR VALUE=MARKHOLLOW5>\r\n"
                "<TITLE>Top</TITLE>\r\n</HEAD>\r\n"
                "<BODY text='Black' LINK='Blue' VISITED='Purple' BGCOLOR='White' BACKGROUND=''>"
                "\r\n\r\n</BODY>\r\n</HTML>")
    page = skeleton + "<IMG SRC=a.gif BORDER=2 ALT=logo>" + "<A HREF='http://x.jp' TARGET='_self'></A>"
    save_as_through_the_dialog(s, window, "dialogs")
    s.wait_file("dialogs.htm", page_bytes(page))

    s.focus(window)
    s.click_at(window, twips(5040) + 12, menu_bar_height(s, window) + twips(600) + 12)  # fram
    confirm = s.wait_window("^Markhollow$")
    s.answer(confirm, "alt+y")
    frames = s.wait_window("^分裂フレームの追加$")
    s.focus(frames)
    s.click_at(frames, 4 + 8 + 60, 34 + 38 + 12)    # into Text1
    s.key("End")
    s.type("l.htm")
    s.click_at(frames, 155 + 8 + 60, 34 + 38 + 12)  # into Text2
    s.key("End")
    s.type("r.htm")
    s.key("Return")
    s.wait_no_window_id(frames)
    s.focus(window)
    s.key("ctrl+s")
    frameset = ("<HTML><HEAD><TITLE></TITLE></HEAD><FRAMESET SCROLLING=AUTO COLS='*,*'>\r\n"
                "<FRAME SCROLLING=AUTO SRC='http://l.htm'>\r\n"
                "<FRAME SRC='http://r.htm'>\r\n"
                "<NOFRAMES><BODY>フレームに対応したブラウザでご覧ください。</BODY></NOFRAMES>"
                "</FRAMESET></HTML>")
    s.wait_file("dialogs.htm", page_bytes(frameset))


def journal_files(s):
    """The recovery journals the program keeps now."""
    folder = os.path.join(s.home, ".local", "state", "markhollow", "recovery")
    try:
        return [n for n in os.listdir(folder) if n.endswith(".journal")]
    except FileNotFoundError:
        return []


def open_through_the_dialog(s, shots):
    """A saved page comes back identical and clean: Save rewrites the same bytes
    and closing asks nothing."""
    window, expected = start_typing_and_save_as(s, None)
    s.focus(window)
    s.type("zz")
    s.key("ctrl+o")
    question = s.wait_window(QUESTION)
    s.answer(question, "alt+n")
    dialog = other_window(s, {window, question}, "the open dialog")
    s.focus(dialog)
    s.type("name.htm")
    journals = set(journal_files(s))
    s.key("Return")
    s.wait_no_window_id(dialog)
    # The page is in once its new journal is: only then may the file change.
    wait_for(lambda: set(journal_files(s)) - journals, "the opened page's journal")
    # Rewrite through Save: the page must be exactly what was read. The file
    # was emptied behind the page's back, so Save asks first; No overwrites.
    with open(s.path("name.htm"), "wb") as f:
        f.write(b"")
    s.focus(window)
    s.key("ctrl+s")
    s.answer(s.wait_window(BOX), "alt+n")
    s.wait_file("name.htm", expected)
    s.focus(window)
    s.key("alt+BackSpace")
    code = s.exit_code()
    if s.windows(QUESTION) or code != 0:
        raise E2EError(f"closing a clean page asked or failed (exit {code})")


def new_page_forgets_the_old_path(s, shots):
    """After New, Ctrl+S asks for a file: the page saved before keeps its bytes."""
    window = start_main(s)
    save_as_through_the_dialog(s, window, "old")
    s.wait_file("old.htm", page_bytes(DEFAULT_PAGE))
    s.focus(window)
    s.key("ctrl+n")
    new_page = s.wait_window("^新規作成$")
    s.focus(new_page)
    s.type("Fresh")
    s.key("Return")
    s.wait_no_window_id(new_page)
    wait_for(lambda: s.title(window) == "Markhollow 5", "the program's name as the caption")
    s.focus(window)
    s.key("ctrl+s")
    dialog = other_window(s, {window}, "the save dialog")
    s.focus(dialog)
    s.type("fresh")
    s.key("Return")
    s.wait_no_window_id(dialog)
    skeleton = ("<HTML>\r\n<HEAD>\r\n<META NAME=GENERATOR VALUE=MARKHOLLOW5>\r\n"
                "<TITLE>Fresh</TITLE>\r\n</HEAD>\r\n"
                "<BODY text='Black' LINK='Blue' VISITED='Purple' BGCOLOR='White' BACKGROUND=''>"
                "\r\n\r\n</BODY>\r\n</HTML>")
    s.wait_file("fresh.htm", page_bytes(skeleton))
    s.wait_file("old.htm", page_bytes(DEFAULT_PAGE))


def closing_a_modified_page(s, shots):
    """Closing asks; Cancel keeps the window; No closes and the process exits 0."""
    window = start_main(s)
    s.type("abc")
    s.key("alt+BackSpace")
    question = s.wait_window(QUESTION)
    s.answer(question, "Escape")
    s.wait_no_window(QUESTION)
    if not s.running() or not s.windows(MAIN):
        raise E2EError("Cancel closed the window")
    s.focus(window)
    s.key("alt+BackSpace")
    question = s.wait_window(QUESTION)
    s.answer(question, "alt+n")
    code = s.exit_code()
    if code != 0:
        raise E2EError(f"the program exited with {code}")


def changed_on_disk_and_linked(s, shots):
    """A hard-linked page is saved in place (both names, one inode); a change by
    another program is asked about, Yes reloads it and one Ctrl+Z undoes that."""
    window, _ = start_typing_and_save_as(s, None)
    os.link(s.path("name.htm"), s.path("link.htm"))
    inode = os.stat(s.path("name.htm")).st_ino
    s.focus(window)
    s.type("zz")
    s.key("ctrl+s")
    mine = page_bytes("ab<BR>\r\ncdzz" + DEFAULT_PAGE)
    s.wait_file("name.htm", mine)
    s.wait_file("link.htm", mine)
    if os.stat(s.path("name.htm")).st_ino != inode or s.windows(BOX):
        raise E2EError("the save split the hard link or asked")

    with open(s.path("name.htm"), "wb") as f:
        f.write(b"<P>theirs\r\n")
    s.focus(window)
    s.type("yy")
    s.key("ctrl+s")
    s.answer(s.wait_window(BOX), "alt+y")
    s.focus(window)
    s.key("ctrl+z")
    s.key("ctrl+s")
    s.wait_file("link.htm", page_bytes("ab<BR>\r\ncdzzyy" + DEFAULT_PAGE))
    if os.stat(s.path("name.htm")).st_ino != inode:
        raise E2EError("the second save split the hard link")


def find_and_replace_by_keys(s, shots):
    """Ctrl+H, the search and replacement typed, options and replace all by
    their access keys, one Ctrl+Z and the replacement again, Escape, Ctrl+S:
    only whole, same-case words are replaced, in the saved bytes."""
    window = start_main(s)
    save_as_through_the_dialog(s, window, "find")
    s.wait_file("find.htm", page_bytes(DEFAULT_PAGE))
    s.focus(window)
    s.type("cat Cat concat cat ")
    s.key("ctrl+h")
    time.sleep(0.3)
    s.type("cat")
    s.key("Tab")
    s.type("dog")
    for key in ("alt+c", "alt+w"):              # 大文字と小文字を区別する, 単語単位
        s.key(key)
        time.sleep(0.3)
    if shots:
        s.screenshot(window, f"{shots}/find-bar.png")
    s.key("alt+l")                              # すべて置換
    time.sleep(0.5)
    s.key("Escape")
    s.key("ctrl+z")                             # one step back: the page as typed
    s.key("ctrl+s")
    s.wait_file("find.htm", page_bytes("cat Cat concat cat " + DEFAULT_PAGE))
    s.key("ctrl+Home")                          # no selection to take as the search text
    s.key("ctrl+h")
    time.sleep(0.3)
    s.key("alt+l")
    time.sleep(0.5)
    s.key("Escape")
    s.key("ctrl+s")
    s.wait_file("find.htm", page_bytes("dog Cat concat dog " + DEFAULT_PAGE))


def html_check_and_next_problem(s, shots):
    """A page with an unclosed <TABLE>: F7 checks it, F8 from the top takes
    the caret to the table, a letter typed there and Ctrl+S: the saved bytes
    are the page with that letter alone added."""
    page = ("<HTML>\r\n<HEAD><TITLE>表</TITLE></HEAD>\r\n<BODY>\r\n"
            "<TABLE><TR><TD>x</TD></TR>\r\n</BODY>\r\n</HTML>\r\n")
    with open(s.path("check.htm"), "wb") as f:
        f.write(page.encode("cp932"))
    window = start_main_with(s, "check.htm")
    s.focus(window)
    s.key("ctrl+Home")
    s.key("F7")
    time.sleep(1.0)
    if shots:
        s.screenshot(window, f"{shots}/check-panel.png")
    s.focus(window)
    s.key("F8")
    s.type("z")
    s.key("ctrl+s")
    s.wait_file("check.htm", page.replace("<TABLE>", "z<TABLE>").encode("cp932"))


RECOVER = "^ページの復元$"


def closing_tag_and_partner_by_keys(s, shots):
    """"<P>abc</" typed by keys is completed to "</P>"; from inside it Ctrl+M
    takes the caret to the partner "<P>", where a letter typed lands; the saved
    bytes hold both. (Right after "</P>" the caret would be at the start of the
    page's "<HTML>", whose partner is "</HTML>".)"""
    window = start_main(s)
    s.type("<P>abc</")
    s.key("Left")
    s.key("ctrl+m")
    s.type("x")
    save_as_through_the_dialog(s, window, "tags")
    s.wait_file("tags.htm", page_bytes("x<P>abc</P>" + DEFAULT_PAGE))


def titled(name):
    """The main window's title while it edits the page of that file name."""
    return "(^|/)" + re.escape(name) + "$"


def start_main_with(s, *args):
    """start_main, with a page for the program: the window is titled with it."""
    started_with = s.start
    s.start = lambda: started_with(*args)
    try:
        return start_main(s, titled(args[-1]))
    finally:
        s.start = started_with


def kill_after_the_journal(s):
    """Waits out the journal's second, then kill -9."""
    time.sleep(2.0)
    s.app.kill()
    s.app.wait()


def killed_and_restored(s, shots):
    """An opened page and an untitled page are typed into and the editor is
    killed with SIGKILL each time; the next start asks once about every page
    left, Enter restores the latest, the next start offers the other; saved,
    each file holds the text as typed."""
    opened = "<P>opened\r\n"
    with open(s.path("page.htm"), "wb") as f:
        f.write(opened.encode("cp932"))
    window = start_main_with(s, "page.htm")
    s.focus(window)
    s.type("abc")
    kill_after_the_journal(s)

    # The next start asks about the opened page; later, and an untitled page.
    start_main(s)
    s.answer(s.wait_window(RECOVER), "Escape")
    window = s.wait_window(MAIN)
    s.focus(window)
    s.type("xyz")
    kill_after_the_journal(s)

    # Both are listed; Enter restores the untitled page, typed into last.
    start_main(s)
    question = s.wait_window(RECOVER)
    if shots:
        s.screenshot(question, f"{shots}/recovery-question.png")
    s.answer(question, "Return")
    window = s.wait_window(MAIN)
    save_as_through_the_dialog(s, window, "restored")
    s.wait_file("restored.htm", page_bytes("xyz" + DEFAULT_PAGE))
    s.focus(window)
    s.key("alt+BackSpace")
    if s.exit_code() != 0:
        raise E2EError("the saved page did not close cleanly")

    # The opened page comes back as its file's page: Ctrl+S writes it there.
    start_main(s)
    s.answer(s.wait_window(RECOVER), "Return")
    window = s.wait_window(titled("page.htm"))
    s.focus(window)
    s.key("ctrl+s")
    s.wait_file("page.htm", ("abc" + opened).encode("cp932"))
    s.focus(window)
    s.key("alt+BackSpace")
    if s.exit_code() != 0:
        raise E2EError("the saved page did not close cleanly")

    # Nothing is left to ask about.
    window = start_main(s)
    time.sleep(1.0)
    if s.windows(RECOVER):
        raise E2EError("a restored page was asked about again")


def recent_page_keeps_its_caret(s, shots):
    """A page from the command line, Ctrl+G to its third line and typing, Ctrl+S,
    quit; after a restart File, 最近使ったファイル, 1 opens it again with the
    caret where it was left, so what is typed next lands beside what was."""
    lines = ["<P>one", "<P>two", "<P>three", "<P>four", ""]
    with open(s.path("page.htm"), "wb") as f:
        f.write("\r\n".join(lines).encode("cp932"))
    window = start_main_with(s, "page.htm")
    s.key("ctrl+g")
    go_to = s.wait_window("^行へ移動$")
    s.focus(go_to)
    s.type("3")
    s.key("Return")
    s.wait_no_window_id(go_to)
    s.focus(window)
    s.type("xy")
    s.key("ctrl+s")
    lines[2] = "xy<P>three"
    s.wait_file("page.htm", "\r\n".join(lines).encode("cp932"))
    s.key("alt+BackSpace")
    if s.exit_code() != 0:
        raise E2EError("the saved page did not close cleanly")

    window = start_main(s)
    menu(s, "alt+f", "r", "1")                 # 最近使ったファイル(&R), the newest page
    s.answer(s.wait_window(QUESTION), "alt+n")  # the default page is not kept
    time.sleep(0.3)
    s.focus(window)
    s.type("z")
    s.key("ctrl+s")
    lines[2] = "xyz<P>three"
    s.wait_file("page.htm", "\r\n".join(lines).encode("cp932"))


def five_megabyte_line(s, shots):
    """A page that is one line of 5 MB (a minified page) opens from the command
    line; Ctrl+End, typing and Ctrl+S write it back byte for byte, one line,
    with the typed text at its end."""
    cell = '<TD class="c">日本語のセル</TD> '
    line = cell * (5 * 1024 * 1024 // len(cell.encode("cp932")) + 1)
    data = line.encode("cp932")
    with open(s.path("page.htm"), "wb") as f:
        f.write(data)
    journals = set(journal_files(s))
    window = start_main_with(s, "page.htm")
    # The page is in once its journal is; keys before that are held back.
    wait_for(lambda: set(journal_files(s)) - journals, "the opened page's journal", 60)
    s.focus(window)
    s.key("ctrl+End")
    s.type("xyz")
    s.key("ctrl+s")
    s.wait_file("page.htm", data + b"xyz", 60)


def first_minute(s, shots):
    """The first minute: the window fitted to the screen, Ctrl+B on a
    selection, Shift+Enter's bare line break, a whole end tag typed over its
    completion, Save As; then Open, after the question, names the opened page
    in the caption and in Qt's own texts the dialog is Japanese, and Ctrl+S
    writes the opened page, not the one saved before."""
    with open(s.path("other.html"), "wb") as f:
        f.write(b"<P>other\r\n")
    window = start_main(s)
    # 497 x 325 laid out for 800 x 600, grown by 1.28 on the 1024 x 768 screen.
    geometry = s.xdotool("getwindowgeometry", window)
    if "Geometry: 636x416" not in geometry:
        raise E2EError(f"the first window is not fitted to the screen: {geometry}")
    s.type("bold")
    s.key("shift+Home")
    s.key("ctrl+b")
    s.key("shift+Return")
    s.type("<FOO>x</FOO>")
    s.key("Return")
    path = save_as_through_the_dialog(s, window, "first")
    first = page_bytes("<B>bold</B>\r\n<FOO>x</FOO><BR>\r\n" + DEFAULT_PAGE)
    s.wait_file("first.htm", first)
    wait_for(lambda: s.title(window) == path, f"the caption {path}")

    s.focus(window)
    s.type("z")
    s.key("ctrl+o")
    question = s.wait_window(QUESTION)
    s.answer(question, "alt+n")                # いいえ(&N)
    dialog = other_window(s, {window, question}, "the open dialog")
    if s.title(dialog) != "開く":
        raise E2EError(f"the open dialog is titled {s.title(dialog)!r}, not in Japanese")
    s.focus(dialog)
    s.type("other.html")
    s.key("Return")
    s.wait_no_window_id(dialog)
    other = s.path("other.html")
    wait_for(lambda: s.title(window) == other, f"the caption {other}")
    s.focus(window)
    s.key("ctrl+End")
    s.type("y")
    s.key("ctrl+s")
    s.wait_file("other.html", b"<P>othery\r\n")
    s.wait_file("first.htm", first)


def link_check_and_next_problem(s, shots):
    """A page whose links are a remote one, a good one and a broken one:
    Shift+F7 checks them, F8 from the top passes the remote row (listed, not
    checked) and the good link and takes the caret to the broken link's
    value, where a letter typed lands; the saved bytes show where."""
    with open(s.path("other.htm"), "wb") as f:
        f.write('<P ID="a">他</P>\r\n'.encode("cp932"))
    page = ("<HTML>\r\n<BODY>\r\n<A HREF=\"http://example.com/\">外</A>\r\n"
            "<A HREF=\"other.htm#a\">他</A>\r\n<IMG SRC=\"gone.png\">\r\n</BODY>\r\n</HTML>\r\n")
    with open(s.path("links.htm"), "wb") as f:
        f.write(page.encode("cp932"))
    window = start_main_with(s, "links.htm")
    s.focus(window)
    s.key("ctrl+Home")
    s.key("shift+F7")
    time.sleep(1.0)
    if shots:
        s.screenshot(window, f"{shots}/link-check-panel.png")
    s.focus(window)
    s.key("F8")
    s.type("z")
    s.key("ctrl+s")
    s.wait_file("links.htm", page.replace("gone.png", "zgone.png").encode("cp932"))


def replace_in_folder_by_keys(s, shots):
    """Three pages in Shift_JIS, EUC-JP and UTF-8 beside each other, the first
    open: Ctrl+Shift+F, the search and replacement typed, Enter for the
    preview and Alt+Y to write. The two other files change only in the
    replaced bytes; the open page is changed in the editor and Ctrl+S writes
    it."""
    pages = {
        "a.htm": ("<META charset=\"Shift_JIS\">\r\n<P>①住所 Tokyo-1</P>\r\n", "cp932"),
        "b.htm": ("<META charset=\"EUC-JP\">\n<P>住所 Tokyo-1</P>\n<P>Tokyo-1</P>", "euc_jp"),
        "c.html": ("\ufeff<META charset=\"UTF-8\">\n<P>住所😀 Tokyo-1</P>\r\n", "utf-8"),
    }
    for name, (text, encoding) in pages.items():
        with open(s.path(name), "wb") as f:
            f.write(text.encode(encoding))
    window = start_main_with(s, "a.htm")
    s.focus(window)
    s.key("ctrl+shift+f")
    time.sleep(0.5)
    s.type("Tokyo-1")
    s.key("Tab")
    s.type("Osaka-2")
    s.key("Return")                             # the preview
    time.sleep(1.0)
    if shots:
        s.screenshot(window, f"{shots}/folder-panel.png")
    s.key("alt+y")                              # 置換を実行
    time.sleep(1.0)
    for name in ("b.htm", "c.html"):
        text, encoding = pages[name]
        s.wait_file(name, text.replace("Tokyo-1", "Osaka-2").encode(encoding))
    text, encoding = pages["a.htm"]
    s.wait_file("a.htm", text.encode(encoding))  # the open page is not written behind
    s.focus(window)
    s.key("ctrl+s")
    s.wait_file("a.htm", text.replace("Tokyo-1", "Osaka-2").encode(encoding))


PREVIEW_HEADING = "週末の散歩"
# Typed line by line, Shift+Enter between lines (Enter would add <BR>); each
# end tag is typed whole, over its completion.
PREVIEW_PAGE = [
    f"<H1>{PREVIEW_HEADING}</H1>",
    "<P>川沿いの道を歩いて、小さな喫茶店でひと休み。</P>",
    "<UL>",
    "<LI>朝：公園で桜を見る</LI>",
    "<LI>昼：喫茶店で抹茶ラテ</LI>",
    "<LI>夕方：本屋に寄って帰る</LI>",
    "</UL>",
]


def preview_reads_the_heading(s, shots):
    """F12 shows the pane; a page typed by keys is read back from the pane
    through the accessibility tree: a heading of the web document, not the
    editing area's text, must read as typed."""
    require(accessibility.missing(), "reading the accessibility tree")
    flags = os.environ.get("QTWEBENGINE_CHROMIUM_FLAGS", "")
    with accessibility.AccessibilityBus(s.workdir, s.display) as bus:
        s.extra_env = dict(bus.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           QTWEBENGINE_CHROMIUM_FLAGS=f"{flags} --force-renderer-accessibility"
                           .strip())
        start_main(s)
        s.key("F12")
        # The engine loads with the pane; the window may be made anew for its
        # drawing, so it is looked up again once the pane shows a document.
        accessibility.wait_web_document(s.app, timeout=45)
        window = s.wait_window(MAIN)
        s.focus(window)
        s.key("ctrl+Home", "ctrl+shift+End", "Delete")
        for i, line in enumerate(PREVIEW_PAGE):
            if i:
                s.key("shift+Return")
            s.type(line)
        accessibility.wait_web_heading(s.app, PREVIEW_HEADING, timeout=45)
        if shots:
            s.xdotool("windowmove", "--sync", window, "0", "0")
            s.xdotool("windowsize", "--sync", window, "900", "500")
            time.sleep(1.5)                     # the pane lays the page out anew
            s.screenshot(window, f"{shots}/preview.png")
        s.app.kill()
        s.app.wait()


# Scenarios that read the accessibility tree run in an interpreter that has
# python3-gi.
READS_THE_TREE = {preview_reads_the_heading}


SCENARIOS = {
    "killed_and_restored": killed_and_restored,
    "changed_on_disk_and_linked": changed_on_disk_and_linked,
    "start_typing_and_save_as": start_typing_and_save_as,
    "menus_by_access_keys": menus_by_access_keys,
    "dialogs_through_the_keyboard": dialogs_through_the_keyboard,
    "open_through_the_dialog": open_through_the_dialog,
    "closing_a_modified_page": closing_a_modified_page,
    "new_page_forgets_the_old_path": new_page_forgets_the_old_path,
    "find_and_replace_by_keys": find_and_replace_by_keys,
    "recent_page_keeps_its_caret": recent_page_keeps_its_caret,
    "closing_tag_and_partner_by_keys": closing_tag_and_partner_by_keys,
    "html_check_and_next_problem": html_check_and_next_problem,
    "five_megabyte_line": five_megabyte_line,
    "first_minute": first_minute,
    "link_check_and_next_problem": link_check_and_next_problem,
    "replace_in_folder_by_keys": replace_in_folder_by_keys,
    "preview_reads_the_heading": preview_reads_the_heading,
}


def main(argv):
    # The build asks for the names, so each scenario becomes a test of its own.
    if len(argv) == 2 and argv[1] == "--list":
        print("\n".join(SCENARIOS))
        return
    if len(argv) not in (3, 4) or argv[2] not in SCENARIOS:
        sys.exit(__doc__ + "Scenarios: " + ", ".join(SCENARIOS))
    program, name = argv[1], argv[2]
    shots = argv[3] if len(argv) > 3 else None
    if SCENARIOS[name] in READS_THE_TREE:
        python = accessibility.interpreter_with_atspi()
        if python and python != sys.executable:
            os.execv(python, [python, *argv])
    with Session(program) as s:
        try:
            SCENARIOS[name](s, shots)
        except E2ESkip as e:
            print(f"{name}: skipped: {e}")
            sys.exit(SKIP_CODE)
        except Exception:
            if s.app and s.app.poll() is not None and s.app.stderr:
                sys.stderr.write(s.app.stderr.read().decode(errors="replace"))
            raise
    print(f"{name}: passed")


if __name__ == "__main__":
    main(sys.argv)
