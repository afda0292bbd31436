// The completion post with the posting call as a parameter, for tests of a queue that refuses posts.
#pragma once

#include <windows.h>

namespace pm {

using PostMessageFn = BOOL(WINAPI*)(HWND, UINT, WPARAM, LPARAM);

bool postCompletionRecordWith(PostMessageFn post, UINT message, LPARAM record, DWORD budgetMs);

// The call and the budget of every completion post the workers make: PostMessageW and 5000 ms, or for tests
// a queue that refuses, waited out for less.
extern PostMessageFn completionPostCall;
extern DWORD completionPostBudgetMs;

}  // namespace pm
