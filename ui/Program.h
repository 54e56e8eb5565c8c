// The program's five windows, created in order: the main window first.
#pragma once

void CreateProgramForms();
