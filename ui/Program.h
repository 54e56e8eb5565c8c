// The program's five windows, created in order: the main window first.
#pragma once

void CreateProgramForms();

class FolderLock;

// Takes the lock on the data file's folder for this run. When another Vorn
// already runs with the same data file, says so (naming the folder) and
// returns false: the caller then ends without touching either file.
bool ClaimDataFile(FolderLock& lock);
