// The main window's statement actions: the balance sheets and the profit and loss account, opened
// with the trade line's choices.
#pragma once

void registerStatementActions();
