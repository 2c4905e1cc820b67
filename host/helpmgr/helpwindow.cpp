// The help window: a modeless dialog of the host with Back, Contents, Index
// and the viewer, one per instance, opened by the first request.
#include <algorithm>

#include "host/helpmgr/helpinstance.h"
#include "host/helpmgr/viewer.h"
#include "host/pmwin/wm.h"

namespace os2host::help {

namespace {

// The host's own resources are registered under a module handle no loaded
// module gets.
constexpr HMODULE kHelpResources = 0xFFFFFFF1u;
constexpr ULONG kHelpWindowId = 32700;
constexpr ULONG kBack = 101, kContents = 102, kIndex = 103, kViewer = 110;
constexpr LONG kButtonHeight = 26, kButtonWidth = 84, kGap = 4;

const DLGITEM_DATA kItems[] = {
    {kBack, WC_BUTTON, "~Back", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 4, 4, 50, 14},
    {kContents, WC_BUTTON, "~Contents", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 58, 4, 50, 14},
    {kIndex, WC_BUTTON, "~Index", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 112, 4, 50, 14},
    {kViewer, kViewerClass, "", WS_TABSTOP | WS_VISIBLE, 4, 22, 240, 200},
};
const DLGTEMPLATE_DATA kTemplate = {
    kHelpWindowId, FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_TASKLIST, 0, "Help", 0, 0, 250, 240,
    kItems, static_cast<ULONG>(std::size(kItems))};

Instance* InstanceOfWindow(HWND frame) {
  for (auto& [handle, in] : Manager().instances)
    if (in->window == frame) return in.get();
  return nullptr;
}

std::string Quoted(const std::string& cp850) {
  std::string out = "\"";
  for (char c : Cp850ToUtf8(cp850)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

Panel LinkList(const std::string& title, const std::vector<std::pair<const Panel*, std::string>>& entries) {
  Panel page;
  page.title = title;
  for (const auto& [target, text] : entries) {
    Block b;
    b.kind = BlockKind::Paragraph;
    b.indent = target->level - 1;
    b.entry = true;
    b.text.push_back(Span{Span::Kind::Link, text, target->id});
    page.blocks.push_back(std::move(b));
  }
  return page;
}

// The page of a view, and its transcript line.
Panel PageOf(const Instance& in, View v, std::string* note) {
  switch (v.kind) {
    case ViewKind::Panel:
    case ViewKind::UsingHelp: {
      const HelpText& lib = v.kind == ViewKind::Panel ? in.text : UsingHelpText();
      const Panel* p = lib.Find(v.id);
      if (p) {
        *note = (v.kind == ViewKind::Panel ? "help " + std::to_string(v.id) : "help using") + " " + Quoted(p->title);
        return *p;
      }
      [[fallthrough]];
    }
    case ViewKind::Missing: {
      *note = "help " + std::to_string(v.id) + " missing";
      Panel page;
      page.title = in.libraryName;
      Block b;
      b.text.push_back(Span{Span::Kind::Text, in.libraryName + " has no help panel " + std::to_string(v.id) + ".", 0});
      page.blocks.push_back(std::move(b));
      return page;
    }
    case ViewKind::Contents: {
      *note = "help contents";
      std::vector<std::pair<const Panel*, std::string>> entries;
      for (const Panel& p : in.text.panels)
        if (!p.hidden) entries.emplace_back(&p, p.title);
      return LinkList("Contents", entries);
    }
    case ViewKind::Index: {
      *note = "help index";
      std::vector<std::pair<const Panel*, std::string>> entries;
      for (const IndexEntry& e : in.text.index) {
        entries.emplace_back(in.text.Find(e.panel), e.term);
      }
      Panel page = LinkList("Index", entries);
      for (Block& b : page.blocks) b.indent = 0;
      return page;
    }
  }
  return {};
}

void ArrangeControls(HWND frame) {
  SWP swp{};
  WinQueryWindowPos(frame, &swp);
  RECTL r{0, 0, swp.cx, swp.cy};
  WinCalcFrameRect(frame, &r, TRUE);
  // A narrow window shares its width among the buttons, so none is cut off.
  LONG width = std::clamp<LONG>((r.xRight - r.xLeft - 4 * kGap) / 3, 1, kButtonWidth);
  LONG x = r.xLeft + kGap;
  for (ULONG id : {kBack, kContents, kIndex}) {
    WinSetWindowPos(WinWindowFromID(frame, id), HWND_TOP, x, r.yBottom + kGap, width, kButtonHeight,
                    SWP_MOVE | SWP_SIZE);
    x += width + kGap;
  }
  LONG bottom = r.yBottom + kButtonHeight + 2 * kGap;
  WinSetWindowPos(WinWindowFromID(frame, kViewer), HWND_TOP, r.xLeft, bottom, r.xRight - r.xLeft,
                  std::max<LONG>(r.yTop - bottom, 1), SWP_MOVE | SWP_SIZE);
}

void ShowCurrent(Instance& in);

MRESULT EXPENTRY HelpWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Instance* in = InstanceOfWindow(hwnd);
  switch (msg) {
    case WM_INITDLG:
      return MRFROMLONG(TRUE);
    case WM_COMMAND:
      if (!in) return 0;
      switch (SHORT1FROMMP(mp1)) {
        case kBack: GoBack(*in); break;
        case kContents: ShowView(*in, View{ViewKind::Contents, 0}); break;
        case kIndex: ShowView(*in, View{ViewKind::Index, 0}); break;
        case DID_CANCEL: GoBack(*in); break;
        default: break;
      }
      return 0;
    case WM_CONTROL:
      if (in && SHORT1FROMMP(mp1) == kViewer) {
        if (SHORT2FROMMP(mp1) == HVN_ESCAPE) {
          GoBack(*in);
        } else if (SHORT2FROMMP(mp1) == HVN_FOLLOW) {
          ViewKind kind = in->history.back().kind == ViewKind::UsingHelp ? ViewKind::UsingHelp : ViewKind::Panel;
          ShowView(*in, View{kind, SHORT1FROMMP(mp2)});
        }
      }
      return 0;
    case WM_HELP:
      // The help window's own F1 never reaches the help hooks, so a panel a
      // message box is waiting to show is not used up here.
      if (in) ShowView(*in, View{ViewKind::UsingHelp, UsingHelpText().panels.front().id});
      return 0;
    case WM_SIZE: {
      MRESULT r = WinDefDlgProc(hwnd, msg, mp1, mp2);
      ArrangeControls(hwnd);
      return r;
    }
    case WM_CLOSE:
      if (in) CloseHelpWindow(*in);
      return 0;
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

void Open(Instance& in) {
  HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  RegisterViewerClass(hab);
  WinRegisterDialogTemplateFor(kHelpResources, &kTemplate);
  // Owned by nobody: a modal box or dialog of the program never disables it,
  // so it takes input while the asker waits.
  HWND frame = WinLoadDlg(HWND_DESKTOP, NULLHANDLE, HelpWindowProc, kHelpResources, kHelpWindowId, nullptr);
  if (!frame) return;
  in.window = frame;
  NameScriptWindow(frame, "help", {{kBack, "back"}, {kContents, "contents"}, {kIndex, "index"}, {kViewer, "viewer"}});
  if (!in.placed) {
    // Away from the monitor, which sits at the top left and raises itself at
    // every refresh.
    // On the monitor the user works on, where the desktop spans several.
    RECTL s{};
    HostQueryScreenRect(HWND_DESKTOP, &s);
    LONG sw = s.xRight - s.xLeft, sh = s.yTop - s.yBottom;
    in.place.cx = std::min<LONG>(480, sw);
    in.place.cy = std::min<LONG>(560, sh - 40);
    in.place.x = s.xLeft + std::max<LONG>(sw - in.place.cx - 24, 0);
    in.place.y = s.yBottom + std::max<LONG>((sh - in.place.cy) / 2, 0);
    in.placed = true;
  }
  WinSetWindowPos(frame, HWND_TOP, in.place.x, in.place.y, in.place.cx, in.place.cy, SWP_MOVE | SWP_SIZE);
  ArrangeControls(frame);
}

void ShowCurrent(Instance& in) {
  const View v = in.history.back();
  std::string note;
  in.page = PageOf(in, v, &note);
  HWND viewer = WinWindowFromID(in.window, kViewer);
  // Contents and the Index open with their first entry highlighted, so
  // Enter opens it and a letter moves on from there.
  bool list = v.kind == ViewKind::Contents || v.kind == ViewKind::Index;
  WinSendMsg(viewer, HVM_SETPAGE, MPFROMP(&in.page), MPFROMLONG(list));
  std::string title = in.title;
  if (in.showPanelId && (v.kind == ViewKind::Panel || v.kind == ViewKind::Missing))
    title += " - " + std::to_string(v.id);
  WinSetWindowText(in.window, title.c_str());
  WinEnableWindow(WinWindowFromID(in.window, kBack), in.history.size() > 1);
  ULONG style = WinQueryWindowULong(in.window, QWL_STYLE);
  WinSetWindowPos(in.window, HWND_TOP, 0, 0, 0, 0,
                  SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE | ((style & WS_MINIMIZED) ? SWP_RESTORE : 0));
  WinSetFocus(HWND_DESKTOP, viewer);
  Drv().NoteHelp(note);
}

}  // namespace

void ShowView(Instance& in, View view, bool push) {
  if (!in.window) {
    in.history.clear();
    Open(in);
    if (!in.window) return;
  }
  if (push && (in.history.empty() || !(in.history.back() == view))) in.history.push_back(view);
  if (in.history.empty()) in.history.push_back(view);
  ShowCurrent(in);
}

void GoBack(Instance& in) {
  if (in.history.size() <= 1) {
    CloseHelpWindow(in);
    return;
  }
  in.history.pop_back();
  ShowCurrent(in);
}

void CloseHelpWindow(Instance& in) {
  if (!in.window) return;
  HWND frame = in.window;
  SWP swp{};
  // A minimized or maximized window keeps the place it is restored to.
  if (WinQueryWindowPos(frame, &swp) && !(WinQueryWindowULong(frame, QWL_STYLE) & (WS_MINIMIZED | WS_MAXIMIZED))) {
    in.place = swp;
  }
  in.window = 0;
  in.history.clear();
  WinDestroyWindow(frame);
  Drv().NoteHelp("help closed");
}

}  // namespace os2host::help
