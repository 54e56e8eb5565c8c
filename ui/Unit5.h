// The delete confirmation. Created hidden at start-up; its controls come with the event
// management dialogs.
#pragma once

#include "platform/vcl/Forms.h"

class TForm5 : public TForm {
public:
    explicit TForm5(TComponent* Owner);
};

extern TForm5* Form5;
