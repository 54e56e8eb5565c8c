// The event editor. Created hidden at start-up; its controls come with the event
// management dialogs.
#pragma once

#include "platform/vcl/Forms.h"

class TForm2 : public TForm {
public:
    explicit TForm2(TComponent* Owner);
};

extern TForm2* Form2;
