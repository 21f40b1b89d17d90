// What the login keeps from one attempt to the next (settings/LoginSteps.h); reset each showing.
#pragma once

namespace LoginSteps {

struct State {
    int attempts = 0;
    int firstPasswordUser = 0;   // the user choosing a first password, once asked for it
};

}
