// The page's side of web/page_calls.h: each call hands over to the page's own code
// (Module.page: pageCalls of web/page/drawing.js, handed over by web/page/start.js before the
// module starts).
mergeInto(LibraryManager.library, {
  kansu_page_choice_caption: function (index, utf8, length) {
    Module['page'].choiceCaption(index, UTF8ToString(utf8, length));
  },
  kansu_page_choice_checked: function (index) {
    Module['page'].choiceChecked(index);
  },
  kansu_page_hint: function (utf8, length) {
    Module['page'].hint(UTF8ToString(utf8, length));
  },
  kansu_page_redrawn: function () {
    Module['page'].redrawn();
  },
  kansu_page_view_opened: function () {
    Module['page'].viewOpened();
  },
  kansu_page_failure: function (utf8, length) {
    Module['page'].failure(UTF8ToString(utf8, length));
  },
});
