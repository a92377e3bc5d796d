// The Today screen: its window over the whole screen, its background and its items.
#pragma once

#include "Background.h"
#include "ItemRegistry.h"
#include "Result.h"
#include "library/TodayItem.h"

#include "platform/owners.h"
#include "platform/types.h"

#include <memory>
#include <string>
#include <vector>

class TodayScreen {
public:
    // Makes the screen's window over the device's whole screen (device.h's Screen, set
    // before), painted with the background, and sets the event ShellReadyEventName.
    // Fails with a one-line reason when the window can't be made.
    static Result<std::unique_ptr<TodayScreen>> Start(std::unique_ptr<Background> background);

    // Destroys the windows, the screen's and its items', then frees the items' libraries,
    // the last loaded first, each detached and then unloaded.
    ~TodayScreen();
    TodayScreen(const TodayScreen&) = delete;
    TodayScreen& operator=(const TodayScreen&) = delete;

    // Loads the items that the registry lists, in its order, and lays them out. Answers a
    // one-line message for each item that could not be shown; the others are shown. The
    // screen's window is hidden meanwhile (and while items are loaded anew below), so that
    // each item first paints at its place, and only once that place can be seen.
    std::vector<std::string> LoadItems();

    // Reads the registry's list again, after it changed: an item no longer listed goes
    // (its window destroyed, then its library freed), a new one is loaded, and every other
    // one is initialised again (Reinitialise, which loads it anew), since what an item reads
    // from the registry may have changed; then lays them out. Messages as LoadItems.
    std::vector<std::string> ReloadItems();

    // Initialises the item again, after its files changed, and lays the items out: its
    // window is destroyed and its library freed, then loaded anew from the file as it is
    // now, so that the item shows what a start of the screen shows. While the file can't
    // be copied whole (a copy onto it is under way) the item stays as it was; a new file
    // that can't be shown gives way to the library loaded before, loaded anew. Messages as
    // LoadItems.
    std::vector<std::string> Reinitialise(TodayItem& item);
    // The same for several items at once, which the items that share a library with them
    // join.
    std::vector<std::string> Reinitialise(const std::vector<TodayItem*>& items);

    // Sends each item the refresh query and lays them out again when one answered that its
    // height changed. True when it laid them out.
    bool Poll();

    HWND Window() const { return ScreenWindow; }
    const std::vector<std::unique_ptr<TodayItem>>& Items() const { return LoadedItems; }

private:
    TodayScreen(std::unique_ptr<Background> background, HANDLE ready);

    static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnPaint();
    void OnDrawWatermark(const TODAYDRAWWATERMARKINFO* info) const;
    // Top to bottom, each item as wide as the screen and as high as it asks.
    void LayOut();
    // Loads the listed item, from a copy of its library's file as it is now or from the
    // copy given, and asks it for its height; an item whose code ended a start of the
    // screen before is left out (ItemGuard). Problems are added to the list.
    std::unique_ptr<TodayItem> Load(const ListedItem& listed, std::vector<std::string>& problems);
    std::unique_ptr<TodayItem> Load(
        const ListedItem& listed, std::shared_ptr<LibraryCopy> copy, std::vector<std::string>& problems);
    // Destroys the item's window, then frees its library.
    static void Drop(std::unique_ptr<TodayItem> item);

    KernelHandle ShellReady;
    std::unique_ptr<Background> ScreenBackground;
    HWND ScreenWindow = nullptr;
    std::vector<std::unique_ptr<TodayItem>> LoadedItems;
    int ItemsBottom = 0; // where the items laid out last end
};
