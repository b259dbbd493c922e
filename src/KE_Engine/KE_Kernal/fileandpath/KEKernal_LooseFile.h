// Opening a file on disk as a view of its whole length.
#pragma once

class CKEKernal_File;

// Opens a (normalised) path for binary reading; null when it cannot be opened,
// is a folder, or is too large for the 32-bit positions of a view.
CKEKernal_File* KEKernal_OpenLooseFile(const char* szPath);
