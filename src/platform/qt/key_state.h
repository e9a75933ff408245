#pragma once

class QKeyEvent;

// Whether the key of a release event is still held down, as the X server knows it now: then the
// release is one of the release and press pairs that a held key repeats as. Qt marks such pairs
// as repeated only when the press has already arrived with the release, which it often has not.
// False where the keyboard cannot be asked.
bool isReleasedKeyStillDown(const QKeyEvent& release);
