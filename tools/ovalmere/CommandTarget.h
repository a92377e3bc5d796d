// What a tap's command starts, found the way the device's shell opens a command.
#pragma once

#include <string>

enum class StartKind {
    DeviceProgram, // an executable file of the device
    Document, // another file of the device, opened by the desktop's opener
    Address, // a web address or other "scheme:..." text, opened by the desktop's opener
    PathProgram, // a program of that name on PATH
    Nothing, // nothing by that name
};

struct CommandTarget {
    StartKind Kind = StartKind::Nothing;
    std::string Found; // the file or program found on this machine
    bool OpenerMissing = false; // a document or address, but no xdg-open to open it
};

// NOTE: tries the command as ShellExecuteEx does, in the same order: the whole text as
// one device path, as an address, then as one program name on PATH.
CommandTarget WhatStarts(const std::u16string& command);
