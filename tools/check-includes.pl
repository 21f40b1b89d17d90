#!/usr/bin/env perl
# The include graph's rules, checked by .ci/run before the build (perl-base is on every Debian):
#   1. no circle of units through core/: a unit is a header and its source (core/Fmain.h and
#      core/Fmain.cpp are one unit "core/Fmain"; the main window's parts listed below join it), and
#      unit A leads to unit B when a file of A includes a file of B; no circle may pass through a
#      unit under core/;
#   2. no circle between top folders (sales/ includes goods/, so nothing of goods/ includes sales/);
#   3. core/Fmain.h is included only by files that use the main window itself (TFmain's own
#      members or the Fmain instance), not by those that only call a service (core/db,
#      core/values, core/ui have their own headers); the allow-list below names the exceptions.
# Each broken rule prints the circle or the file and fails. Usage: tools/check-includes.pl [top]
use strict;
use warnings;
use File::Find;
use File::Spec;

my $top = shift // '.';
chdir $top or die "cannot enter $top\n";

# Files that include core/Fmain.h without naming TFmain or Fmain themselves: none today. A file
# listed here must say why beside its include.
my %fmainAllowed = map { $_ => 1 } ();

# The main window's own parts: each takes the window itself (its pages, panels and actions) and the
# window makes each of them, so together with core/Fmain they count as one unit here. Nothing else
# joins them; a unit that both includes one of them and is included by one of them is a circle.
my %mainWindowParts = map { $_ => 1 }
    qw(core/FmainActions core/FmainReports core/Shortcuts core/SidePanels core/DesktopPages core/DesktopEditor);

my @dirs = grep { -d $_ && !/^(build.*|\..*|docs|cmake|resources)$/ } glob('*');
my (@files, %isFile);
find({ wanted => sub {
         if (-d $_ && /^(build.*|\.git)$/) { $File::Find::prune = 1; return; }
         return unless /\.(h|cpp)$/;
         (my $p = $File::Find::name) =~ s{^\./}{};
         push @files, $p;
         $isFile{$p} = 1;
       }, no_chdir => 0 }, @dirs);

sub unitOf { my $p = shift; $p =~ s/\.(h|cpp)$//; return $mainWindowParts{$p} ? 'core/Fmain' : $p; }
sub folderOf { my $p = shift; return $p =~ m{^([^/]+)/} ? $1 : ''; }

my (%unitEdges, %folderEdges, %why, @fmainMisuse);
for my $file (sort @files) {
    open my $fh, '<', $file or die "$file: $!\n";
    my $text = do { local $/; <$fh> };
    close $fh;
    (my $dir = $file) =~ s{/[^/]*$}{};
    my $includesFmain = 0;
    while ($text =~ /^[ \t]*#[ \t]*include[ \t]*"([^"]+)"/mg) {
        my $name = $1;
        my $target;
        if ($isFile{"$dir/$name"}) { $target = File::Spec->canonpath("$dir/$name"); }
        elsif ($isFile{$name}) { $target = $name; }
        else { next; }   # generated (ui_*.h, moc) or outside the tree
        $includesFmain = 1 if $target eq 'core/Fmain.h';
        my ($from, $to) = (unitOf($file), unitOf($target));
        if ($from ne $to) {
            $unitEdges{$from}{$to} = 1;
            $why{"$from>$to"} //= "$file includes $target";
        }
        my ($ff, $ft) = (folderOf($file), folderOf($target));
        if ($ff ne '' && $ft ne '' && $ff ne $ft) {
            $folderEdges{$ff}{$ft} = 1;
            $why{"$ff>$ft"} //= "$file includes $target";
        }
    }
    if ($includesFmain && unitOf($file) ne 'core/Fmain' && !$fmainAllowed{$file}) {
        # What only the main window has: the class itself or its instance.
        my $body = $text;
        $body =~ s{//[^\n]*}{}g;
        $body =~ s{/\*.*?\*/}{}gs;
        $body =~ s{"(?:[^"\\\n]|\\.)*"}{""}g;
        push @fmainMisuse, $file unless $body =~ /\b(TFmain|Fmain)\b/;
    }
}

# Strongly connected parts (Tarjan's algorithm, iterative so that deep graphs are fine).
sub components {
    my ($edges) = @_;
    my %nodes = map { $_ => 1 } keys %$edges;
    $nodes{$_} = 1 for map { keys %{ $edges->{$_} } } keys %$edges;
    my ($index, %idx, %low, %onStack, @stack, @parts) = (0);
    for my $root (sort keys %nodes) {
        next if exists $idx{$root};
        my @work = ([$root, [sort keys %{ $edges->{$root} // {} }]]);
        $idx{$root} = $low{$root} = $index++;
        push @stack, $root; $onStack{$root} = 1;
        while (@work) {
            my ($v, $next) = @{ $work[-1] };
            if (@$next) {
                my $w = shift @$next;
                if (!exists $idx{$w}) {
                    $idx{$w} = $low{$w} = $index++;
                    push @stack, $w; $onStack{$w} = 1;
                    push @work, [$w, [sort keys %{ $edges->{$w} // {} }]];
                } elsif ($onStack{$w}) {
                    $low{$v} = $idx{$w} if $idx{$w} < $low{$v};
                }
                next;
            }
            pop @work;
            if (@work) { my $u = $work[-1][0]; $low{$u} = $low{$v} if $low{$v} < $low{$u}; }
            if ($low{$v} == $idx{$v}) {
                my @part;
                while (1) { my $w = pop @stack; $onStack{$w} = 0; push @part, $w; last if $w eq $v; }
                push @parts, [sort @part] if @part > 1;
            }
        }
    }
    return @parts;
}

# One shortest circle from `start` back to itself inside a part, as "a -> b -> ... -> a".
sub circle {
    my ($edges, $start, $part) = @_;
    my %in = map { $_ => 1 } @$part;
    my %prev;
    my @queue = ($start);
    my %seen = ($start => 1);
    while (@queue) {
        my $v = shift @queue;
        for my $w (sort keys %{ $edges->{$v} // {} }) {
            next unless $in{$w};
            if ($w eq $start) {
                my @path = ($v);
                unshift @path, $prev{ $path[0] } while exists $prev{ $path[0] };
                return (@path, $start);
            }
            next if $seen{$w}++;
            $prev{$w} = $v;
            push @queue, $w;
        }
    }
    return ();
}

sub explain {
    my @path = @_;
    return join('', map { "      $why{\"$path[$_]>$path[$_ + 1]\"}\n" } 0 .. $#path - 1);
}

my $failed = 0;
for my $part (components(\%unitEdges)) {
    my @core = grep { m{^core/} } @$part;
    next unless @core;
    my @path = circle(\%unitEdges, $core[0], $part);
    print STDERR "== includes: a circle of units through core/: ", join(' -> ', @path), "\n", explain(@path);
    print STDERR "   (", scalar(@$part), " units lead to one another: ", join(' ', @$part), ")\n" if @$part > @path - 1;
    $failed = 1;
}
for my $part (components(\%folderEdges)) {
    my @path = circle(\%folderEdges, $part->[0], $part);
    print STDERR "== includes: a circle between folders: ", join(' -> ', @path), "\n", explain(@path);
    $failed = 1;
}
for my $file (@fmainMisuse) {
    print STDERR "== includes: $file includes core/Fmain.h but uses no TFmain or Fmain; "
        . "include the service's own header (docs/porting/core.md lists them)\n";
    $failed = 1;
}
print "== includes: no circle through core/ or between folders; core/Fmain.h only where the main window is used\n"
    unless $failed;
exit $failed;
