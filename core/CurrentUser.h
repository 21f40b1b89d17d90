// The logged-in user's code: 0 until a user has logged in.
#pragma once

extern int CurrentUserCode;
