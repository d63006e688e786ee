#pragma once

class QLineEdit;

// Empties a password field, its text wiped first where it lies, and gives it a new empty text
// with room for the longest password it takes. A plain clear would leave the password in
// memory that is freed but not overwritten; the room lets the field edit the next password in
// place, so typing never moves it and leaves no copy behind either.
void SvuotaPassword(QLineEdit *campo);
