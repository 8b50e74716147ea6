#pragma once

namespace mh
{

class Document;

// Before a save: when the page declares an encoding other than the one it is
// about to be written in, asks whether to change the declaration to match
// (one undo step), to save it as it is, or not to save. Returns whether the
// save may go on. A page without a declaration, or whose declaration agrees,
// is saved without a word. Only the start of the page is read.
bool declarationAgreesOrIsMended(Document& document);

} // namespace mh
