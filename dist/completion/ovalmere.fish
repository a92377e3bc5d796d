# fish completion for ovalmere(1)

function __ovalmere_skins
    set -l root (set -q XDG_DATA_HOME; and echo $XDG_DATA_HOME; or echo $HOME/.local/share)/today/device
    set -l tokens (commandline -opc)
    for i in (seq (count $tokens))
        if test "$tokens[$i]" = --root; and test $i -lt (count $tokens)
            set root $tokens[(math $i + 1)]
        else if string match -q -- '--root=*' $tokens[$i]
            set root (string replace -- '--root=' '' $tokens[$i])
        end
    end
    for folder in $root/{P,p}rogram\ {F,f}iles/{O,o}valmere/{S,s}kins/*/
        basename $folder
    end
end

set -l verbs show check edit skin
complete -c ovalmere -f
complete -c ovalmere -n "not __fish_seen_subcommand_from $verbs" -a show -d 'print what the settings give'
complete -c ovalmere -n "not __fish_seen_subcommand_from $verbs" -a check -d 'say what the clock will make of the files'
complete -c ovalmere -n "not __fish_seen_subcommand_from $verbs" -a edit -d 'edit the settings in your editor'
complete -c ovalmere -n "not __fish_seen_subcommand_from $verbs" -a skin -d 'make a skin'
complete -c ovalmere -n "__fish_seen_subcommand_from skin; and not __fish_seen_subcommand_from make" -a make -d 'make a skin'
complete -c ovalmere -n "__fish_seen_subcommand_from make" -a '(__ovalmere_skins)' -d skin
complete -c ovalmere -l root -x -a '(__fish_complete_directories)' -d 'the device root'
complete -c ovalmere -n "__fish_seen_subcommand_from show check edit" -l item -x -d 'the clock, by its name'
complete -c ovalmere -n "__fish_seen_subcommand_from edit" -l skin -d "edit the skin's skin.txt"
complete -c ovalmere -n "__fish_seen_subcommand_from show check" -l time -x -d 'the time'
complete -c ovalmere -n "__fish_seen_subcommand_from check" -l fix -d 'mend line ends and encoding'
complete -c ovalmere -n "__fish_seen_subcommand_from check" -l screen -x -d 'the screen, WxH'
complete -c ovalmere -n "__fish_seen_subcommand_from check make" -l dpi -x -d "dots per inch"
complete -c ovalmere -n "__fish_seen_subcommand_from make" -l font -r -F -d 'a font file or face'
complete -c ovalmere -n "__fish_seen_subcommand_from make" -l height -x -d 'the height in pixels'
complete -c ovalmere -n "__fish_seen_subcommand_from make" -l colour -x -d 'the digits colour, RRGGBB'
complete -c ovalmere -n "__fish_seen_subcommand_from make" -l panel -x -a 'none dark light glass' -d 'what the digits stand on'
complete -c ovalmere -n "__fish_seen_subcommand_from make" -l digits -x -a 'font segments' -d 'the digits'
complete -c ovalmere -n "__fish_seen_subcommand_from make" -l seconds -d 'room for the seconds'
complete -c ovalmere -n "__fish_seen_subcommand_from make" -l replace -d 'make the skin anew'
complete -c ovalmere -s h -l help -d 'print the usage'
complete -c ovalmere -l version -d 'print the version'
