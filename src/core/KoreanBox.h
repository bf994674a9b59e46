#pragma once

class QWidget;

// How the store product's Korean input boxes behave, whichever tab holds them.
struct KoreanBoxOptions
{
    bool hangulOnClick = true;           // a click puts the window's input method into Hangul
    bool selectAllOnDoubleClick = false; // a double-click takes the whole text ("(code)name"), not a word
    bool focusColour = true;             // pale yellow while the box has the focus
};

// Gives a box that behaviour. The box keeps it for its life; nothing else is needed.
void MakeKoreanBox(QWidget* box, KoreanBoxOptions options = {});
