// The event list. Created hidden at start-up; its controls come with the event
// management dialogs.
#pragma once

#include "platform/vcl/Forms.h"

class TForm3 : public TForm {
public:
    explicit TForm3(TComponent* Owner);
};

extern TForm3* Form3;
