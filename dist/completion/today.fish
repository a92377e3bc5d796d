# fish completion for today(1)

function __today_items
    set -l root (set -q XDG_DATA_HOME; and echo $XDG_DATA_HOME; or echo $HOME/.local/share)/today/device
    set -l tokens (commandline -opc)
    for i in (seq (count $tokens))
        if test "$tokens[$i]" = --root; and test $i -lt (count $tokens)
            set root $tokens[(math $i + 1)]
        else if string match -q -- '--root=*' $tokens[$i]
            set root (string replace -- '--root=' '' $tokens[$i])
        end
    end
    test -r $root/registry.reg; or return
    string replace -a \r '' <$root/registry.reg | string match -r -i -g '^\[HKEY_LOCAL_MACHINE\\\\Software\\\\Microsoft\\\\Today\\\\Items\\\\([^\\\\]*)\]$'
end

set -l verbs run desktop snapshot install remove
complete -c today -f
complete -c today -n "not __fish_seen_subcommand_from $verbs" -a run -d 'show the Today screen in a window'
complete -c today -n "not __fish_seen_subcommand_from $verbs" -a desktop -d 'show each item on the desktop'
complete -c today -n "not __fish_seen_subcommand_from $verbs" -a snapshot -d 'render the screen to a PNG file'
complete -c today -n "not __fish_seen_subcommand_from $verbs" -a install -d 'copy an item library into the device'
complete -c today -n "not __fish_seen_subcommand_from $verbs" -a remove -d 'take an installed item out'
complete -c today -n "__fish_seen_subcommand_from remove" -a '(__today_items)' -d 'installed item'
complete -c today -n "__fish_seen_subcommand_from snapshot install" -F
complete -c today -l root -x -a '(__fish_complete_directories)' -d 'the device root'
complete -c today -l screen -x -d 'the screen in pixels, WxH'
complete -c today -l dpi -x -d "the screen's dots per inch"
complete -c today -l time -x -d "the clock's time"
complete -c today -l wallpaper -r -F -d 'the background, a PNG file'
complete -c today -n "__fish_seen_subcommand_from run desktop; or not __fish_seen_subcommand_from $verbs" -l zoom -x -d 'window pixels per screen pixel'
complete -c today -n "__fish_seen_subcommand_from run desktop; or not __fish_seen_subcommand_from $verbs" -l no-reload -d "don't reload items"
complete -c today -n "__fish_seen_subcommand_from run desktop; or not __fish_seen_subcommand_from $verbs" -l autostart -x -a 'on off' -d 'start with the session'
complete -c today -n "__fish_seen_subcommand_from snapshot" -l tap -x -d 'press and release there first'
complete -c today -n "__fish_seen_subcommand_from snapshot" -l press -x -d 'hold the stylus there'
complete -c today -n "__fish_seen_subcommand_from install" -l name -x -d "the item's name"
complete -c today -s h -l help -d 'print the usage'
complete -c today -l version -d 'print the version'
complete -c today -n "__fish_seen_subcommand_from desktop" -l at -x -a 'top-left top-right bottom-left bottom-right' -d 'where the first item goes'
