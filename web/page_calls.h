#pragma once

// What the C++ side tells the page; implemented in JavaScript (web/page_library.js). Texts are
// UTF-8 with their length in bytes.
extern "C" {
void kansu_page_choice_caption(int index, const char* utf8, int length);
void kansu_page_choice_checked(int index);
// The drawing area's tooltip: the hint text, or empty for none.
void kansu_page_hint(const char* utf8, int length);
// The drawing area's surface has a new picture: the page shows it after the call into the module.
void kansu_page_redrawn();
// A menu command has opened its view (its first picture is drawn): the page says at once what the
// picture shows, instead of waiting for the pointer to rest.
void kansu_page_view_opened();
// An exception escaped a handler: the page shows `utf8` in its failure dialog.
void kansu_page_failure(const char* utf8, int length);
}
